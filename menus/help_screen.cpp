// The help screen (F2) on page 2: the function keys, a note on this version,
// and Enter to go back to the terminal.
#include "menus/menu_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"showHelp"};

struct HelpRow {
  int foreground;  // set before the row when not 0
  const char* text;
};

// Rows 1 to 16; the colour changes before rows 3, 4 and 14. F3 B, the break,
// is a key of the communications menu: a second key after F3.
constexpr HelpRow kRows[] = {
    {0, ""},
    {0, "                              Orvane Help"},
    {13, "                              ───────────"},
    {9, "                             F1   =   Dialing Dir"},
    {0, "                             F2   =   Help"},
    {0, "                             F3   =   Comm Menu"},
    {0, "                             F4   =   Toggle Echo"},
    {0, "                             F5   =   Disconnect"},
    {0, "                             F6   =   Invoke/Unload VIXTerm"},
    {0, "                             F7   =   Quit"},
    {0, "                             F8   =   Shell to DOS"},
    {0, "                             F3 B =   Send Break"},
    {0, ""},
    {3, "This is a beta version of orvane.. This is Orvane in it's most "},
    {0, "rudimentary form."},
    {0, ""},
};

}  // namespace

Screen showHelp() {
  kProc.selectPages(2, 2);
  kProc.setColours(11, 0);
  kProc.clearTextArea();
  for (const HelpRow& row : kRows) {
    if (row.foreground != 0) kProc.setColours(row.foreground);
    kProc.print(cp437(row.text), true);
  }
  kProc.setColours(7);
  // A whole number, so anything else typed is met with "Redo from start".
  kProc.call(Console::readLineNumber, "Press ENTER.");
  kProc.clearTextArea();
  return Screen::TerminalLoop;
}
