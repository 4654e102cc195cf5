// F4: the modem's command echo off or on. The label on the status line
// follows echoOn; the modem's answer comes back through the terminal.
#include "core/program.h"
#include "core/core_screens.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

Screen toggleModemEcho() {
  if (Program::echoOn == 1) {
    Program::echoOn = 0;
    step("toggleModemEcho", [] { SerialLine::send("ATE0\r", true); });
  } else if (Program::echoOn == 0) {
    Program::echoOn = 1;
    step("toggleModemEcho", [] { SerialLine::send("ATE1\r", true); });
  }
  return Screen::TerminalLoop;
}
