// F4: the modem's command echo off or on. The label on the status line
// follows echoOn; the modem's answer comes back through the terminal. In the
// profiles whose command keys send nothing, F4 switches Orvane's local echo
// instead and sends nothing: the host may be a shell, not a modem.
#include "core/core_screens.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"toggleModemEcho"};
}

Screen toggleModemEcho() {
  if (!activeProfile().commandKeysSend) {
    session.localEcho = !session.localEcho;
    return Screen::TerminalLoop;
  }
  session.echoOn = !session.echoOn;
  kProc.send(session.echoOn ? "ATE1\r" : "ATE0\r", true);
  return Screen::TerminalLoop;
}
