// The help screen (F2) on page 2: the function keys, a note on this version,
// and Enter to go back to the terminal; in the bbs and vt profiles also F4's
// local echo and how a profile is chosen.
#include <iterator>

#include "core/profile_switch.h"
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

// The rows the profiles other than dos show in place of F4's and after the
// others: their F4, and how a profile is chosen.
constexpr char kLocalEchoRow[] = "                             F4   =   Local Echo";
constexpr int kF4Row = 6;  // its index in kRows

Text profileRow(const Profile& p) {
  return "Profile " + upperCase(p.name) +
         ": --profile dos, bbs or vt (ORVANE_PROFILE), or profile=vt";
}
constexpr char kSettingsRow[] =
    "in the settings of a dialing-directory entry (Tab in its Add/Edit box).";

}  // namespace

Screen showHelp() {
  kProc.selectPages(2, 2);
  kProc.setColours(11, 0);
  kProc.clearTextArea();
  const Profile& p = activeProfile();
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const HelpRow& row = kRows[i];
    if (row.foreground != 0) kProc.setColours(row.foreground);
    const bool localEcho = i == kF4Row && !p.commandKeysSend;
    kProc.print(cp437(localEcho ? kLocalEchoRow : row.text), true);
  }
  if (p.id != ProfileId::Dos) {
    kProc.print(profileRow(p), true);
    kProc.print(kSettingsRow, true);
    kProc.print("", true);
  }
  kProc.setColours(7);
  // A whole number, so anything else typed is met with "Redo from start".
  kProc.call(Console::readLineNumber, "Press ENTER.");
  kProc.clearTextArea();
  return Screen::TerminalLoop;
}
