// What the controls and the control sequences do: the control characters,
// the finals of ESC [ and the rendition codes. Which bytes reach them is the
// profiles' business.
#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "host/speaker.h"
#include "runtime/procedure.h"

namespace DisplayEmulator::detail {
namespace {

constexpr double kBellHertz = 3140;
constexpr double kBellTicks = 1.25;

void lineFeed() {
  Screen& s = theScreen;
  if (s.cursorRow + 1 > s.winBottom) {
    scrollUp();
  } else {
    ++s.cursorRow;
  }
  placeCursor();
}

void applyRendition(int code) {
  Screen& s = theScreen;
  uint8_t& a = s.attribute;
  if (code == 0) {
    a = 7;
  } else if (code == 1) {
    a |= 0x08;  // bright foreground
  } else if (code == 5) {
    a |= 0x80;  // blink
  } else if (code == 7) {
    // Reverse: the colours swap, bright and blink stay.
    a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
  } else if (code >= 30 && code <= 37) {
    if (!s.monochrome) a = static_cast<uint8_t>((a & 0xF8) | s.colourMap[code - 30]);
  } else if (code >= 40 && code <= 47) {
    if (!s.monochrome) a = static_cast<uint8_t>((a & 0x8F) | (s.colourMap[code - 40] << 4));
  }
}

void eraseToEndOfLine() {
  Screen& s = theScreen;
  uint8_t* cell = videoBase + s.cursorCell;
  for (int col = s.cursorCol; col <= s.winRight; ++col, cell += 2) {
    cell[0] = ' ';
    cell[1] = s.attribute;
  }
}

}  // namespace

void executeControl(uint8_t code) {
  Screen& s = theScreen;
  switch (code) {
    case kFormFeed:
      s.attribute = 7;
      clearWindow();
      break;
    case kCarriageReturn:
      moveCursorTo(s.winLeft, s.cursorRow);
      break;
    case kLineFeed:
      lineFeed();
      break;
    case kBackspace:
      if (s.cursorCol > s.winLeft) moveCursorTo(s.cursorCol - 1, s.cursorRow);
      break;
    case kTab:
      // The next multiple of 8 counted over the whole screen, not past the
      // window's right edge.
      moveCursorTo((s.cursorCol / 8) * 8 + 8, s.cursorRow);
      break;
    case kBell:
      Procedure{"putChar"}.call(Speaker::tone, kBellHertz, kBellTicks);
      break;
    default:
      break;
  }
}

void selectRendition(Params& p) {
  p.finish();
  if (p.count == 0) {
    applyRendition(0);
    return;
  }
  for (int i = 0; i < p.count; ++i) applyRendition(p.slots[i]);
}

void dispatchCsi(uint8_t final, Params& p) {
  Screen& s = theScreen;
  switch (final) {
    case 'H':  // CUP -- cursor position, from the window's top-left
    case 'f': {
      const int row = p.finish();
      const int col = p.slots[1] == 0 ? 1 : p.slots[1];
      moveCursorTo(s.winLeft + col - 1, s.winTop + row - 1);
      break;
    }
    case 'A':  // CUU -- cursor up
      moveCursorTo(s.cursorCol, s.cursorRow - p.finish());
      break;
    case 'B':  // CUD -- cursor down
      moveCursorTo(s.cursorCol, s.cursorRow + p.finish());
      break;
    case 'C':  // CUF -- cursor forward
      moveCursorTo(s.cursorCol + p.finish(), s.cursorRow);
      break;
    case 'D':  // CUB -- cursor back
      moveCursorTo(s.cursorCol - p.finish(), s.cursorRow);
      break;
    case 's':  // save cursor
      s.savedCol = s.cursorCol;
      s.savedRow = s.cursorRow;
      break;
    case 'u':  // restore cursor
      moveCursorTo(s.savedCol, s.savedRow);
      break;
    case 'J':  // ED -- erase display: the whole window, whatever the parameter
      clearWindow();
      break;
    case 'K':  // EL -- erase to the end of the line, whatever the parameter
      eraseToEndOfLine();
      break;
    case 'm':  // SGR -- graphic rendition
      selectRendition(p);
      break;
    case 'n':  // DSR -- device status report, whatever the parameter
      reportCursor();
      break;
    default:
      break;
  }
}

}  // namespace DisplayEmulator::detail
