// The two sequences that draw nothing: music (ESC [ M F tune, ended by
// character 14) and the cursor position report asked for by ESC [ n.
#include <string>
#include <utility>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "host/error_trap.h"
#include "host/serial_line.h"
#include "host/speaker.h"

namespace DisplayEmulator {
namespace detail {
namespace {
constexpr uint8_t kShiftOut = 14, kEscape = 27;

void endMusic() {
  State& s = theState;
  s.musicText.clear();
  s.musicState = MusicState::None;
  s.escState = EscState::Normal;
}

// The last two digits of a position, with a leading zero below 10.
std::string twoDigits(int value) {
  const std::string digits = "0" + std::to_string(value < 0 ? -value : value);
  return digits.substr(digits.size() - 2);
}
}  // namespace

void collectMusic(uint8_t code) {
  State& s = theState;
  if (s.musicState == MusicState::AfterM) {
    if (code == 'F') {
      s.musicState = MusicState::Collecting;
      s.musicText.clear();
    } else {
      endMusic();
      handleNormal(code);
    }
    return;
  }
  if (code == kShiftOut) {
    // The sequence is over before the tune sounds, so whatever the player
    // does, the next byte is read as ordinary input.
    const Text tune = std::move(s.musicText);
    endMusic();
    if (s.musicEnabled) playMusic(tune);
  } else if (code == kEscape) {
    // Cancelled: nothing is played and the ESC starts a new sequence.
    endMusic();
    handleNormal(code);
  } else if (s.musicText.size() >= kMaxMusicText) {
    // A tune that never ends: dropped, and the line is read as text again.
    endMusic();
    handleNormal(code);
  } else {
    s.musicText.push_back(static_cast<char>(code));
  }
}

}  // namespace detail

// The main error trap set at start-up stays in force: a fault in the tune ends
// the tune, and the error goes on to the trap like any other host error.
void playMusic(const Text& tune) {
  step("playMusic", [&] { Speaker::playTune(tune); });
}

void reportCursor() {
  const State& s = detail::theState;
  const Text report =
      "\x1b[" + detail::twoDigits(s.cursorRow) + ";" + detail::twoDigits(s.cursorCol) + "R";
  step("reportCursor", [&] { SerialLine::send(report, false); });
}

}  // namespace DisplayEmulator
