// The two sequences that draw nothing: music (ESC [ M F tune, ended by
// character 14) and the cursor position report asked for by ESC [ n.
#include <array>
#include <string>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "emulator/vt_internal.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "runtime/procedure.h"

namespace DisplayEmulator {
namespace detail {
namespace {

struct Tune {
  std::array<char, kMaxMusicText> text;
  size_t length = 0;
};
Tune tune;

// The last two digits of a position, with a leading zero below 10.
std::string twoDigits(int value) {
  const std::string digits = "0" + std::to_string(value < 0 ? -value : value);
  return digits.substr(digits.size() - 2);
}
}  // namespace

void beginTune() { tune.length = 0; }

bool addToTune(uint8_t code) {
  if (tune.length >= tune.text.size()) return false;
  tune.text[tune.length++] = static_cast<char>(code);
  return true;
}

// The sequence is over before the tune sounds, so whatever the player does,
// the next byte is read as ordinary input.
void endTune() {
  const Text played(tune.text.data(), tune.length);
  tune.length = 0;
  if (theScreen.musicEnabled) playMusic(played);
}

void dropTune() { tune.length = 0; }

}  // namespace detail

size_t tuneLength() { return detail::tune.length; }

// The main error trap set at start-up stays in force: a fault in the tune ends
// the tune, and the error goes on to the trap like any other host error.
void playMusic(const Text& tune) { Procedure{"playMusic"}.call(Speaker::playTune, tune); }

void reportCursor() {
  const Screen& s = detail::theScreen;
  // The PC sets count from the screen's corner; the Bbs and Vt sets from the
  // host's page, the window.
  const bool fromWindow = detail::vt::reportsFromWindow();
  const int row = fromWindow ? s.cursorRow - s.winTop + 1 : s.cursorRow;
  const int col = fromWindow ? s.cursorCol - s.winLeft + 1 : s.cursorCol;
  const Text report = "\x1b[" + detail::twoDigits(row) + ";" + detail::twoDigits(col) + "R";
  Procedure{"reportCursor"}.send(report, false);
}

}  // namespace DisplayEmulator
