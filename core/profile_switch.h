// The profile in force, and the switch to another for a call and back.
#pragma once
#include "profiles/profile.h"

const Profile& activeProfile();
// The profile for what follows: its sequences in the emulator, its page
// under the status line (the emulator's cursor stays where it stands on the
// screen while it lies on the new page) and what the next call tells the
// far side.
void switchProfile(ProfileId id);
// The profile's page as the emulator's window, and the lines kept as they
// scroll off it; the emulator's cursor goes to the page's first row.
void setHostPage();

// The line is known to have a modem: the built-in one, --modem, or a device
// on which a directory entry or an address was dialled.
bool lineHasModem();
// The modem strings (the init string and ATE1 at the line's opening, ATE1
// on leaving the directory) go to this line in this profile: always in dos;
// otherwise to a modem, and not while its call is up.
bool sendsModemStrings();
// What the status line's echo label shows: the modem's echo where the
// command keys send their bytes, else Orvane's local echo.
bool echoShown();

// The program's own screens that draw through the emulator (the dialing
// directory's frame) are the DOS program's: while one of these lives, the
// emulator reads the faithful set on the whole page, and afterwards the
// profile's set and page again.
class DosScreenDrawing {
 public:
  DosScreenDrawing();
  ~DosScreenDrawing();
  DosScreenDrawing(const DosScreenDrawing&) = delete;
  DosScreenDrawing& operator=(const DosScreenDrawing&) = delete;

 private:
  bool switched_;
};
