// The display-mode switch (F6): the display program or the mode command on
// the terminal's page, and the mode text the status line shows flips
// whatever the command did.
#include "core/program.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/host_services.h"
#include "menus/menu_screens.h"

namespace {
constexpr const char* kProc = "switchDisplayMode";
}

Screen switchDisplayMode() {
  step(kProc, [] { Console::setColours(0, 0); });
  if (Program::displayMode == "ANSI") {
    step(kProc, [] { Host::runCommand({"vix3com.com"}); });
    Program::displayMode = "VIX3";
  } else {
    step(kProc, [] { Host::runCommand({"MODE", "CO80"}); });
    Program::displayMode = "ANSI";
  }
  step(kProc, [] { Console::clearTextArea(); });
  return Screen::TerminalLoop;
}
