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
  session.echoOn = !session.echoOn;
  kProc.send(session.echoOn ? "ATE1\r" : "ATE0\r", true);
  return Screen::TerminalLoop;
}
