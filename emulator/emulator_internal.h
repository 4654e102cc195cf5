// What the emulator's own files share: the screen model itself, the video
// memory's address, the printable-character step (kept inline because it runs
// for nearly every byte the line brings), and what the interpreter calls to
// act on a control, a final or a tune.
#pragma once
#include <cstdint>

#include "emulator/display_emulator.h"

namespace DisplayEmulator::detail {

constexpr uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12,
                  kCarriageReturn = 13, kShiftOut = 14, kEscape = 27;

extern Screen theScreen;
// The memory of the current video mode, taken when a window is set.
extern uint8_t* videoBase;

// Moves the cursor to (col, row), clamped to the window, and places it. Every
// cursor movement goes through here, so no handler checks bounds itself.
void moveCursorTo(int col, int row);
// Tells the display controller where the cursor cell is (tracking on only).
void moveHardwareCursor();
// The printable step's move to the next row after the window's last column.
void wrapToNextRow();

// Writes the character and the attribute at the cursor and advances; the
// only host work is at the end of a row.
inline void printChar(uint8_t code) {
  Screen& s = theScreen;
  uint8_t* cell = videoBase + s.cursorCell;
  cell[0] = code;
  cell[1] = s.attribute;
  s.cursorCell += 2;
  if (++s.cursorCol > s.winRight) {
    wrapToNextRow();
  } else if (s.cursorTracking) {
    moveHardwareCursor();
  }
}

// The parameters of the control sequence being read.
struct Params {
  int16_t slots[kParamSlots];
  int16_t count;
  int16_t value;  // the parameter being read
  bool digits;    // a digit of it has been read

  // What ESC [ starts with: no parameter read, every slot 1.
  void reset() {
    for (int16_t& slot : slots) slot = 1;
    count = 0;
    value = 0;
    digits = false;
  }
  // Takes a digit while the parameter is short enough; false when the digit
  // is one too many.
  bool takeDigit(uint8_t digit) {
    if (value >= kParamDigitLimit) return false;
    value = static_cast<int16_t>(value * 10 + (digit - '0'));
    digits = true;
    return true;
  }
  // Stores the parameter being read, if it has digits and a slot is free, and
  // gives the first parameter with 0 counted as 1.
  int finish() {
    if (count < kStoredParams && digits) {
      slots[count++] = value;
      value = 0;
      digits = false;
    }
    return slots[0] == 0 ? 1 : slots[0];
  }
};

// The parser back in the text, as init leaves it.
void resetParser();
// A control character (BEL, BS, HT, LF, FF, CR) takes effect.
void executeControl(uint8_t code);
// A final byte of ESC [ that the emulator acts on.
void dispatchCsi(uint8_t final, Params& params);
// ESC [ ... m: the rendition codes read, or 0 when none was.
void selectRendition(Params& params);

// The tune of a music sequence: begun at ESC [ M F, ended by character 14
// (played if music is on) or dropped.
void beginTune();
// false when the tune is full: the byte is not taken.
bool addToTune(uint8_t code);
void endTune();
void dropTune();

}  // namespace DisplayEmulator::detail
