// F4: the modem's command echo off or on. The label on the status line
// follows echoOn; the modem's answer comes back through the terminal.
#include "core/program.h"
#include "core/screens.h"
#include "core/stack_probe.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

Screen toggleModemEcho() {
  StackProbe::note(__builtin_frame_address(0));
  if (Program::echoOn == 1) {
    Program::echoOn = 0;
    step("toggleModemEcho", [] { SerialLine::send("ATE0\r", true); });
  } else if (Program::echoOn == 0) {
    Program::echoOn = 1;
    step("toggleModemEcho", [] { SerialLine::send("ATE1\r", true); });
  }
  return Screen::TerminalLoop;
}
