// F4: the modem's command echo off or on. The label on the status line
// follows echoOn; the modem's answer comes back through the terminal.
#include "core/core_screens.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"toggleModemEcho"};
}

Screen toggleModemEcho() {
  if (session.echoOn == 1) {
    session.echoOn = 0;
    kProc.send("ATE0\r", true);
  } else if (session.echoOn == 0) {
    session.echoOn = 1;
    kProc.send("ATE1\r", true);
  }
  return Screen::TerminalLoop;
}
