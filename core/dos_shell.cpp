// F8: the command interpreter on page 2, so the terminal's page 0 is as it
// was when the user types EXIT. The line stays open meanwhile.
#include "core/core_screens.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/host_services.h"

namespace {
constexpr const char* kProc = "dosShell";
}

Screen dosShell() {
  step(kProc, [] { Console::selectPages(2, 2); });
  step(kProc, [] { Console::setColours(7, 0); });
  step(kProc, [] { Console::clearTextArea(); });
  step(kProc, [] { Console::print("Type EXIT to return to Orvane.", true); });
  step(kProc, [] { Host::runShell(); });
  step(kProc, [] { Console::clearTextArea(); });
  return Screen::TerminalLoop;
}
