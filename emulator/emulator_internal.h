// What the emulator's own files share: the state itself, the video memory's
// address and the printable-character step, kept inline because it runs for
// nearly every byte the line brings.
#pragma once
#include <cstdint>

#include "emulator/display_emulator.h"

namespace DisplayEmulator::detail {

extern State theState;
// The memory of the current video mode, taken when a window is set.
extern uint8_t* videoBase;

// Moves the cursor to (col, row), clamped to the window, and places it. Every
// cursor movement goes through here, so no handler checks bounds itself.
void moveCursorTo(int col, int row);
// Tells the display controller where the cursor cell is (tracking on only).
void moveHardwareCursor();
// The printable step's move to the next row after the window's last column.
void wrapToNextRow();

// Normal handling of one code (not inside a sequence).
void handleNormal(uint8_t code);
// A code while a music sequence is open.
void collectMusic(uint8_t code);
// Quiet mode: a code after ESC, or in the states only quiet mode has.
void quietAfterEscape(uint8_t code);
void quietSequence(uint8_t code);
// Quiet mode, inside ESC [: takes a code of a sequence that is not acted on
// (true), or leaves the code to the usual handling (false).
bool quietTakes(uint8_t code);

// Writes the character and the attribute at the cursor and advances; the
// only host work is at the end of a row.
inline void printChar(uint8_t code) {
  State& s = theState;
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

}  // namespace DisplayEmulator::detail
