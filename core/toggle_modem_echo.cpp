// F4: the modem's command echo off or on. The label on the status line
// follows echoOn; the modem's answer comes back through the terminal.
#include "core/core_screens.h"
#include "core/program.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"toggleModemEcho"};
}

Screen toggleModemEcho() {
  if (Program::echoOn == 1) {
    Program::echoOn = 0;
    kProc.send("ATE0\r", true);
  } else if (Program::echoOn == 0) {
    Program::echoOn = 1;
    kProc.send("ATE1\r", true);
  }
  return Screen::TerminalLoop;
}
