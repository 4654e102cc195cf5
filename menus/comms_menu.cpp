// The communications menu (F3) on page 2: send, receive, quit to DOS, the
// configuration menu, or back to the terminal. B, which the menu does not
// show (the help screen does), sends a break and goes back: F3 is never sent
// to the line, so F3 B reaches no host in any profile.
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"commsMenu"};

void printIn(int foreground, const char* utf8) {
  kProc.setColours(foreground);
  kProc.print(cp437(utf8), true);
}

void drawMenu() {
  printIn(11, "Communications Menu");
  printIn(9, "───────────────────");
  kProc.setColours(13);
  for (const char* item :
       {"        1) Send Files", "        2) Receive Files", "        3) Quit to DOS",
        "        4) Configuration", "        5) Exit"}) {
    kProc.print(item, true);
  }
  printIn(4, "->");
}

}  // namespace

Screen commsMenu() {
  kProc.selectPages(2, 2);
  kProc.clearTextArea();
  MenuKeys::discardWaiting(kProc);
  drawMenu();
  const Text key = MenuKeys::waitForChoice(kProc, 5, "B");
  if (upperCase(key) == "B") {
    // A line or a call without a break has the beep.
    if (!SerialLine::sendBreak()) kProc.beep();
    kProc.clearTextArea();
    return Screen::TerminalLoop;
  }
  switch (MenuKeys::numericValue(key)) {
    case 1:
      return Screen::UploadMenu;
    case 2:
      return Screen::DownloadMenu;
    case 3:
      // Quit to DOS: nothing goes to the modem first.
      kProc.call(Host::closeAll);
      kProc.call(Host::exit);
      throw ProgramExit{0};
    case 4:
      return Screen::ConfigMenu;  // it clears page 2 itself
    default:
      kProc.clearTextArea();
      return Screen::TerminalLoop;
  }
}
