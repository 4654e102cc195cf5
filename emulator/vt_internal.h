// What the interpreter calls for the Vt set's actions (and the Bbs set's
// private modes), and the text helpers the tests share: UTF-8 to CP437 and
// the DEC line-drawing set.
#pragma once
#include <cstdint>

#include "emulator/emulator_internal.h"

namespace DisplayEmulator::detail::vt {

// What the text's printing step reads: kept here so that the step for plain
// ASCII is inline, as the PC profiles' is.
struct TextModes {
  bool pendingWrap = false;  // the last column is written; the next character wraps
  bool autowrap = true;
  bool insertMode = false;
  bool graphics = false;    // the DEC line-drawing set is the one chosen
  uint8_t lastGlyph = ' ';  // what REP repeats
  int lastWidth = 1;
};
extern TextModes text;

// The control sequence being read.
inline constexpr int kMaxParams = 16;
inline constexpr int kParamLimit = 65535;
struct Sequence {
  int params[kMaxParams];
  int count;
  bool digits;
  uint8_t marker;
  uint8_t intermediate;
  bool broken;  // a marker out of place, too many intermediates: dropped
};
extern Sequence seq;

// The modes as a VT starts them: the scroll region the whole window, tab
// stops every 8 columns, autowrap on, the cursor shown, the main screen, the
// ASCII character set, the default colours.
void reset();
// The window changed: the region, the tab stops and the saved cursor follow.
void windowChanged();

void print(uint8_t ascii);

// A byte 0x20-0x7E: the common case written straight, the rest by print.
inline void printAscii(uint8_t ascii) {
  Screen& s = theScreen;
  if (text.pendingWrap || text.insertMode || text.graphics) {
    print(ascii);
    return;
  }
  uint8_t* cell = videoBase + s.cursorCell;
  cell[0] = ascii;
  cell[1] = s.attribute;
  text.lastGlyph = ascii;
  text.lastWidth = 1;
  if (s.cursorCol < s.winRight) {
    ++s.cursorCol;
    s.cursorCell += 2;
  } else {
    text.pendingWrap = text.autowrap;
  }
  if (s.cursorTracking) moveHardwareCursor();
}
// false when the byte is no UTF-8 lead (it is then shown as CP437).
bool utf8Lead(uint8_t byte);
enum class Tail : uint8_t { More, Done, Broken };
Tail utf8Continue(uint8_t byte);
// The lead bytes read so far shown as CP437 glyphs.
void utf8Break();

void execute(uint8_t control);
// ESC sequences: the first intermediate, any more (such a sequence is
// dropped), the final right after ESC and the final after intermediates.
void escIntermediate(uint8_t byte);
void escMore();
void escDispatch(uint8_t final);
void escFinal(uint8_t final);
void csiEnter();
inline void csiDigit(uint8_t digit) {
  if (seq.count >= kMaxParams) return;
  if (!seq.digits) {
    seq.digits = true;
    seq.params[seq.count] = 0;
  }
  int& p = seq.params[seq.count];
  p = p * 10 + (digit - '0');
  if (p > kParamLimit) p = kParamLimit;
}
void csiSeparator();
void csiMarker(uint8_t marker);
void csiIntermediate(uint8_t byte);
void csiDispatch(uint8_t final);
void bbsModeDispatch(uint8_t final);

bool applicationCursorKeys();
bool cursorWanted();
// The Bbs and Vt sets count the cursor report's row and column from the
// window's top-left, where the host's page begins.
bool reportsFromWindow();
void setReportsFromWindow(bool fromWindow);

// The CP437 glyph that looks most like a Unicode character, or '?'.
uint8_t lookAlike(char32_t ch);
// Cells a character takes: 0 (combining marks and the like), 1 or 2.
int cellWidth(char32_t ch);
// The Unicode character of a byte 0x5F-0x7E in the DEC line-drawing set, or
// the byte itself.
char32_t decGraphic(uint8_t byte);
// The nearest of the 16 PC colours (0-15) to a colour given as red, green
// and blue, and to one of xterm's 256.
int nearestPcColour(int red, int green, int blue);
int pcColourOf256(int index);

}  // namespace DisplayEmulator::detail::vt
