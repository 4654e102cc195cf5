// The display-mode switch (F6): the display program or the mode command on
// the terminal's page, and the mode text the status line shows flips
// whatever the command did.
#include "core/session.h"
#include "host/host_services.h"
#include "menus/menu_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"switchDisplayMode"};
}

Screen switchDisplayMode() {
  kProc.setColours(0, 0);
  if (session.displayMode == DisplayMode::Ansi) {
    kProc.call(Host::runCommand, std::vector<Text>{"vix3com.com"}, std::vector<Text>{});
    session.displayMode = DisplayMode::Vix3;
  } else {
    kProc.call(Host::runCommand, std::vector<Text>{"MODE", "CO80"}, std::vector<Text>{});
    session.displayMode = DisplayMode::Ansi;
  }
  kProc.clearTextArea();
  return Screen::TerminalLoop;
}
