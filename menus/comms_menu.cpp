// The communications menu (F3) on page 2: send, receive, quit to DOS, the
// configuration menu, or back to the terminal.
#include "host/console.h"
#include "host/error_trap.h"
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"

namespace {

constexpr const char* kProc = "commsMenu";

void printIn(int foreground, const char* utf8) {
  step(kProc, [&] { Console::setColours(foreground); });
  step(kProc, [&] { Console::print(cp437(utf8), true); });
}

void drawMenu() {
  printIn(11, "Communications Menu");
  printIn(9, "───────────────────");
  step(kProc, [] { Console::setColours(13); });
  for (const char* item :
       {"        1) Send Files", "        2) Receive Files", "        3) Quit to DOS",
        "        4) Configuration", "        5) Exit"}) {
    step(kProc, [&] { Console::print(item, true); });
  }
  printIn(4, "->");
}

}  // namespace

Screen commsMenu() {
  step(kProc, [] { Console::selectPages(2, 2); });
  step(kProc, [] { Console::clearTextArea(); });
  MenuKeys::discardWaiting(kProc);
  drawMenu();
  const Text key = MenuKeys::waitForChoice(kProc, 5);
  switch (MenuKeys::numericValue(key)) {
    case 1:
      return Screen::UploadMenu;
    case 2:
      return Screen::DownloadMenu;
    case 3:
      // Quit to DOS: nothing goes to the modem first.
      step(kProc, [] { Host::closeAll(); });
      step(kProc, [] { Host::exit(); });
      throw ProgramExit{0};
    case 4:
      return Screen::ConfigMenu;  // it clears page 2 itself
    default:
      step(kProc, [] { Console::clearTextArea(); });
      return Screen::TerminalLoop;
  }
}
