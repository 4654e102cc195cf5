// The escape-sequence interpreter: control characters, ESC [ sequences and
// the rendition codes, one byte at a time with the parsing state kept
// between calls.
#include <algorithm>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/speaker.h"

namespace DisplayEmulator {
namespace detail {
namespace {

constexpr uint8_t kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12,
                  kCarriageReturn = 13, kEscape = 27;
constexpr double kBellHertz = 3140;
constexpr double kBellTicks = 1.25;

void lineFeed() {
  State& s = theState;
  if (s.cursorRow + 1 > s.winBottom) {
    scrollUp();
  } else {
    ++s.cursorRow;
  }
  placeCursor();
}

// Stores the parameter being read, if it has digits and a slot is free, and
// gives the first parameter with 0 counted as 1.
int finishParam() {
  State& s = theState;
  if (s.paramCount < kStoredParams && s.paramDigits) {
    s.params[s.paramCount++] = s.paramValue;
    s.paramValue = 0;
    s.paramDigits = false;
  }
  return s.params[0] == 0 ? 1 : s.params[0];
}

void startSequence() {
  State& s = theState;
  s.escState = EscState::InCsi;
  s.paramValue = 0;
  s.paramCount = 0;
  s.paramDigits = false;
  s.foreign = false;
  std::fill(std::begin(s.params), std::end(s.params), int16_t{1});
}

void applyRendition(int code) {
  State& s = theState;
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
  State& s = theState;
  uint8_t* cell = videoBase + s.cursorCell;
  for (int col = s.cursorCol; col <= s.winRight; ++col, cell += 2) {
    cell[0] = ' ';
    cell[1] = s.attribute;
  }
}

// A code inside ESC [ with no music sequence open: the music introducer,
// then parameter digits and separators, then the final codes.
void handleCsi(uint8_t code) {
  State& s = theState;
  if (s.quiet && quietTakes(code)) return;
  if (code == 'M') {  // music introducer; parameters read so far are ignored
    s.musicState = MusicState::AfterM;
    return;
  }
  if (code >= '0' && code <= '9') {
    if (s.paramValue < kParamDigitLimit) {
      s.paramValue = static_cast<int16_t>(s.paramValue * 10 + (code - '0'));
      s.paramDigits = true;
    } else {
      // Over-long parameter: the sequence is abandoned and the digit shown.
      s.escState = EscState::Normal;
      handleNormal(code);
    }
    return;
  }
  switch (code) {
    case ';':
      finishParam();
      return;
    case 'H':  // CUP -- cursor position, from the window's top-left
    case 'f': {
      const int row = finishParam();
      const int col = s.params[1] == 0 ? 1 : s.params[1];
      moveCursorTo(s.winLeft + col - 1, s.winTop + row - 1);
      break;
    }
    case 'A':  // CUU -- cursor up
      moveCursorTo(s.cursorCol, s.cursorRow - finishParam());
      break;
    case 'B':  // CUD -- cursor down
      moveCursorTo(s.cursorCol, s.cursorRow + finishParam());
      break;
    case 'C':  // CUF -- cursor forward
      moveCursorTo(s.cursorCol + finishParam(), s.cursorRow);
      break;
    case 'D':  // CUB -- cursor back
      moveCursorTo(s.cursorCol - finishParam(), s.cursorRow);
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
      finishParam();
      if (s.paramCount == 0) {
        s.params[0] = 0;
        s.paramCount = 1;
      }
      for (int i = 0; i < s.paramCount; ++i) applyRendition(s.params[i]);
      break;
    case 'n':  // DSR -- device status report, whatever the parameter
      s.escState = EscState::Normal;
      reportCursor();
      return;
    default:
      // Not understood: the sequence ends and the code is handled as text
      // or as a control. Quiet mode drops an unknown final.
      s.escState = EscState::Normal;
      if (!s.quiet || code < 0x40 || code > 0x7E) handleNormal(code);
      return;
  }
  s.escState = EscState::Normal;
}

}  // namespace

void handleNormal(uint8_t code) {
  State& s = theState;
  switch (code) {
    case kFormFeed:
      s.attribute = 7;
      clearWindow();
      break;
    case kEscape:
      s.escState = EscState::AfterEsc;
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
      step("putChar", [] { Speaker::tone(kBellHertz, kBellTicks); });
      break;
    default:
      printChar(code);
      break;
  }
}

}  // namespace detail

void putChar(int16_t code) {
  using namespace detail;
  const auto byte = static_cast<uint8_t>(code);
  // Most bytes are text: no control is above ESC.
  if (theState.escState == EscState::Normal && byte > kEscape) {
    printChar(byte);
    return;
  }
  switch (theState.escState) {
    case EscState::Normal:
      handleNormal(byte);
      break;
    case EscState::AfterEsc:
      if (byte == '[') {
        startSequence();
      } else if (theState.quiet) {
        quietAfterEscape(byte);
      } else {
        // The ESC is dropped; the code is handled as if it came alone.
        theState.escState = EscState::Normal;
        handleNormal(byte);
      }
      break;
    case EscState::InCsi:
      if (theState.musicState != MusicState::None) {
        collectMusic(byte);
      } else {
        handleCsi(byte);
      }
      break;
    default:
      quietSequence(byte);
      break;
  }
}

void putString(const Text& text) {
  for (const char ch : text) {
    step("putString", [] { Console::moveCursor(1, Console::cursorRow()); });
    putChar(static_cast<uint8_t>(ch));
  }
}

}  // namespace DisplayEmulator
