#include "core/profile_switch.h"

#include <optional>
#include <string>

#include "core/session.h"
#include "emulator/display_emulator.h"
#include "host/serial_line.h"

namespace {
using DisplayEmulator::SequenceSet;

void useSequences(const Profile& p) {
  const bool quietDos = p.id == ProfileId::Dos && session.choices.quietAnsi;
  DisplayEmulator::setSequenceSet(quietDos ? SequenceSet::Quiet : p.sequences);
}

// The page as the emulator's window. The page of 25 rows is the whole page
// with the status line covering its first row, so a line is gone once it
// moves there; the page of 24 rows lies below the status line and loses its
// first row as it scrolls.
void useWindow(const Profile& p) {
  if (p.pageRows >= 25) {
    DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, 1, 80, 25);
    DisplayEmulator::keepScrolledLines(&session.scrollback, 1);
  } else {
    DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, p.pageTop(), 80, 25);
    DisplayEmulator::keepScrolledLines(&session.scrollback, 0);
  }
}

// The emulator's cursor back to a place on the screen, counted on its
// window.
void cursorBackTo(int16_t row, int16_t column) {
  const DisplayEmulator::View& v = DisplayEmulator::view();
  if (row < v.winTop || row > v.winBottom) return;
  const int windowRow = row - v.winTop + 1, windowColumn = column - v.winLeft + 1;
  DisplayEmulator::putString("\x1b[" + std::to_string(windowRow) + ";" +
                             std::to_string(windowColumn) + "H");
}
}  // namespace

const Profile& activeProfile() { return profile(session.profile); }

void switchProfile(ProfileId id) {
  const ProfileId before = session.profile;
  session.profile = id;
  const Profile& p = profile(id);
  useSequences(p);
  if (before != id && session.hostPageSet) {
    const DisplayEmulator::View at = DisplayEmulator::view();
    useWindow(p);
    cursorBackTo(at.cursorRow, at.cursorCol);
  }
  SerialLine::tellTerminal(p.told.type, p.told.columns, p.told.rows);
}

void setHostPage() {
  session.hostPageSet = true;
  useWindow(activeProfile());
}

bool lineHasModem() {
  return SerialLine::isBuiltInModem() || session.choices.modem || session.dialledOnLine;
}

// While a call is up the modem passes what it is sent to the far side, a
// shell perhaps: the strings wait for a modem in command mode.
bool sendsModemStrings() {
  if (!activeProfile().modemStringsOnlyToModem) return true;
  return lineHasModem() && SerialLine::carrier() != std::optional<bool>(true);
}

bool echoShown() { return activeProfile().commandKeysSend ? session.echoOn : session.localEcho; }

DosScreenDrawing::DosScreenDrawing() : switched_(session.profile != ProfileId::Dos) {
  if (!switched_) return;
  DisplayEmulator::setSequenceSet(SequenceSet::Faithful);
  useWindow(profile(ProfileId::Dos));
}

DosScreenDrawing::~DosScreenDrawing() {
  if (!switched_) return;
  useSequences(activeProfile());
  if (session.hostPageSet) useWindow(activeProfile());
}
