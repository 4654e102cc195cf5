// F8: the command interpreter on page 2, so the terminal's page 0 is as it
// was when the user types EXIT. The line stays open meanwhile.
#include "core/core_screens.h"
#include "host/host_services.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"dosShell"};
}

Screen dosShell() {
  kProc.selectPages(2, 2);
  kProc.setColours(7, 0);
  kProc.clearTextArea();
  kProc.print("Type EXIT to return to Orvane.", true);
  kProc.call(Host::runShell);
  kProc.clearTextArea();
  return Screen::TerminalLoop;
}
