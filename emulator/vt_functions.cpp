// What the Vt set's controls and sequences do, as a VT (and xterm) does them,
// inside the emulator's window: the window is the host's page, and rows and
// columns from the host count from its top-left. Which bytes reach these is
// the Vt profile's business; the Bbs profile uses the private modes.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "emulator/vt_internal.h"
#include "host/speaker.h"
#include "runtime/procedure.h"
#include "runtime/video.h"

namespace DisplayEmulator::detail::vt {

TextModes text;
Sequence seq;

namespace {

constexpr double kBellHertz = 3140;
constexpr double kBellTicks = 1.25;
constexpr int kMaxColumns = 256;

// The colours and renditions the host set; the attribute is made of them.
struct Pen {
  uint8_t foreground = 7;  // PC colour 0-15
  uint8_t background = 0;  // PC colour 0-7
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct Saved {
  int col = 0, row = 0;  // from the window's top-left, counted from 0
  Pen pen;
  // The character sets, origin mode and a pending wrap are not saved, as
  // libvterm has it.
};

struct Modes {
  int regionTop = 1, regionBottom = 25;  // absolute rows
  bool originMode = false;
  bool applicationCursorKeys = false;
  bool cursorWanted = true;
  bool g0Graphics = false, g1Graphics = false, shifted = false;
  char designating = 0;  // the intermediate of ESC ( ) * +
  Pen pen;
  Saved saved;
  std::array<bool, kMaxColumns> tabStops{};
  bool alternate = false;
  std::vector<uint8_t> mainCells;  // the main screen while the alternate one is shown
};
Modes m;

// The set the text is read in now: G1 after SO, G0 otherwise.
void chooseGraphics() { text.graphics = m.shifted ? m.g1Graphics : m.g0Graphics; }

struct Utf8 {
  char32_t value = 0;
  int needed = 0;
  char32_t least = 0;  // the smallest value its length may carry
  uint8_t bytes[4] = {};
  int length = 0;
};
Utf8 utf8;

bool fromWindow = false;

Screen& scr() { return theScreen; }

uint8_t* cellAt(int col, int row) {
  const Screen& s = scr();
  return videoBase + s.pageStart + static_cast<uint32_t>(row - 1) * s.rowStride +
         static_cast<uint32_t>(col - 1) * 2;
}

void blank(int col, int row, int count) {
  uint8_t* cell = cellAt(col, row);
  const uint8_t a = scr().attribute;
  for (int i = 0; i < count; ++i, cell += 2) {
    cell[0] = ' ';
    cell[1] = a;
  }
}

int width() { return scr().winRight - scr().winLeft + 1; }

void updateAttribute() {
  const Pen& p = m.pen;
  Screen& s = scr();
  const int fg = p.foreground & 7;
  const int bright = (p.foreground & 8) || p.bold ? 0x08 : 0;
  const int blink = p.blink ? 0x80 : 0;
  s.attribute = static_cast<uint8_t>(p.reverse ? (p.background | (fg << 4) | bright | blink)
                                               : (fg | (p.background << 4) | bright | blink));
}

// A pending wrap ends when the cursor moves (not when it is sent where it
// stands), as libvterm ends it.
void goTo(int col, int row) {
  const Screen& s = scr();
  const int fromCol = s.cursorCol, fromRow = s.cursorRow;
  moveCursorTo(col, row);
  if (s.cursorCol != fromCol || s.cursorRow != fromRow) text.pendingWrap = false;
}

bool insideRegion() {
  const Screen& s = scr();
  return s.cursorRow >= m.regionTop && s.cursorRow <= m.regionBottom;
}

bool wholeWindowRegion() {
  const Screen& s = scr();
  return m.regionTop == s.winTop && m.regionBottom == s.winBottom;
}

// Rows top..bottom of the window move up (n > 0) or down (n < 0) by |n|;
// the rows left behind are blank in the attribute.
void shiftRows(int top, int bottom, int n) {
  const Screen& s = scr();
  const int height = bottom - top + 1;
  const int by = std::min(std::abs(n), height);
  const size_t bytes = static_cast<size_t>(width()) * 2;
  if (n > 0) {
    for (int row = top; row + by <= bottom; ++row)
      std::memmove(cellAt(s.winLeft, row), cellAt(s.winLeft, row + by), bytes);
    for (int row = bottom - by + 1; row <= bottom; ++row) blank(s.winLeft, row, width());
  } else {
    for (int row = bottom; row - by >= top; --row)
      std::memmove(cellAt(s.winLeft, row), cellAt(s.winLeft, row - by), bytes);
    for (int row = top; row < top + by; ++row) blank(s.winLeft, row, width());
  }
}

// The region scrolls up: through the window's own scroll (which keeps the
// line that leaves in the scrollback) when the region is the whole window
// of the main screen.
void scrollRegionUp(int n) {
  if (wholeWindowRegion() && !m.alternate) {
    n = std::min(n, static_cast<int>(scr().winBottom - scr().winTop + 1));
    for (int i = 0; i < n; ++i) scrollUp();
    placeCursor();
    return;
  }
  shiftRows(m.regionTop, m.regionBottom, n);
}

void scrollRegionDown(int n) { shiftRows(m.regionTop, m.regionBottom, -n); }

void index() {
  Screen& s = scr();
  if (s.cursorRow == m.regionBottom) {
    scrollRegionUp(1);
  } else if (s.cursorRow < s.winBottom) {
    ++s.cursorRow;
    text.pendingWrap = false;
    placeCursor();
  }
}

void reverseIndex() {
  Screen& s = scr();
  if (s.cursorRow == m.regionTop) {
    scrollRegionDown(1);
  } else if (s.cursorRow > s.winTop) {
    --s.cursorRow;
    text.pendingWrap = false;
    placeCursor();
  }
}

void defaultTabStops() {
  m.tabStops.fill(false);
  for (int i = 8; i < kMaxColumns; i += 8) m.tabStops[i] = true;
}

void forwardTab(int n) {
  const Screen& s = scr();
  int col = s.cursorCol;
  for (int i = 0; i < n && col < s.winRight; ++i) {
    do {
      ++col;
    } while (col < s.winRight && !m.tabStops[col - s.winLeft]);
  }
  goTo(col, s.cursorRow);
}

void backTab(int n) {
  const Screen& s = scr();
  int col = s.cursorCol;
  for (int i = 0; i < n && col > s.winLeft; ++i) {
    do {
      --col;
    } while (col > s.winLeft && !m.tabStops[col - s.winLeft]);
  }
  goTo(col, s.cursorRow);
}

void putGlyph(uint8_t glyph, int cells) {
  Screen& s = scr();
  // A wrap left pending is taken even if autowrap has gone off since, as
  // libvterm takes it.
  if (text.pendingWrap) {
    text.pendingWrap = false;
    s.cursorCol = s.winLeft;
    index();
    placeCursor();
  }
  // A double-width character finds no room in the last column: it goes to
  // the next row, autowrap or not, as libvterm puts it.
  if (cells == 2 && s.cursorCol == s.winRight) {
    if (s.winLeft == s.winRight) {
      cells = 1;
    } else {
      s.cursorCol = s.winLeft;
      index();
      placeCursor();
    }
  }
  if (text.insertMode) {
    // One cell makes room, whatever the character's width, as libvterm does.
    const int keep = s.winRight - s.cursorCol;
    if (keep > 0)
      std::memmove(cellAt(s.cursorCol + 1, s.cursorRow), cellAt(s.cursorCol, s.cursorRow),
                   static_cast<size_t>(keep) * 2);
  }
  uint8_t* cell = videoBase + s.cursorCell;
  cell[0] = glyph;
  cell[1] = s.attribute;
  if (cells == 2) {
    cell[2] = ' ';
    cell[3] = s.attribute;
  }
  text.lastGlyph = glyph;
  text.lastWidth = cells;
  // A character that reaches the last column leaves the cursor on its own
  // first cell, the wrap pending, as libvterm leaves it.
  if (s.cursorCol + cells > s.winRight) {
    text.pendingWrap = text.autowrap;
  } else {
    s.cursorCol = static_cast<int16_t>(s.cursorCol + cells);
    s.cursorCell += 2 * cells;
  }
  if (s.cursorTracking) moveHardwareCursor();
}

// REP: the last character again over n cells, up to the end of the row (no
// further, as libvterm has it); a pending wrap is not taken first.
void repeatGlyph(int n) {
  Screen& s = scr();
  const int end = std::min(s.cursorCol + n, s.winRight + 1);
  while (s.cursorCol < end && s.cursorCol + text.lastWidth <= s.winRight + 1) {
    uint8_t* cell = cellAt(s.cursorCol, s.cursorRow);
    cell[0] = text.lastGlyph;
    cell[1] = s.attribute;
    if (text.lastWidth == 2) {
      cell[2] = ' ';
      cell[3] = s.attribute;
    }
    s.cursorCol = static_cast<int16_t>(s.cursorCol + text.lastWidth);
  }
  // Once the cursor stands in the last column, written or not, the next
  // character wraps, as libvterm has it.
  if (s.cursorCol > s.winRight) s.cursorCol = s.winRight;
  if (s.cursorCol + text.lastWidth > s.winRight) text.pendingWrap = text.autowrap;
  placeCursor();
}

void putCharacter(char32_t ch) {
  const int cells = cellWidth(ch);
  if (cells == 0) return;
  putGlyph(lookAlike(ch), cells);
}

int param(int i, int fallback) {
  if (i >= seq.count) return fallback;
  return seq.params[i] == 0 ? fallback : seq.params[i];
}
int rawParam(int i) { return i < seq.count ? seq.params[i] : 0; }

void send(const std::string& text) { Procedure{"putChar"}.send(text, false); }

void saveCursor(Saved& into) {
  const Screen& s = scr();
  into.col = s.cursorCol - s.winLeft;
  into.row = s.cursorRow - s.winTop;
  into.pen = m.pen;
}

void restoreCursor(const Saved& from) {
  const Screen& s = scr();
  m.pen = from.pen;
  updateAttribute();
  // In origin mode the cursor stays inside the region, as libvterm keeps it.
  int row = s.winTop + from.row;
  if (m.originMode) row = std::clamp(row, m.regionTop, m.regionBottom);
  goTo(s.winLeft + from.col, row);
}

void windowCells(std::vector<uint8_t>& into) {
  const Screen& s = scr();
  into.clear();
  for (int row = s.winTop; row <= s.winBottom; ++row) {
    const uint8_t* cell = cellAt(s.winLeft, row);
    into.insert(into.end(), cell, cell + width() * 2);
  }
}

void putWindowCells(const std::vector<uint8_t>& from) {
  const Screen& s = scr();
  const size_t bytes = static_cast<size_t>(width()) * 2;
  if (from.size() != bytes * static_cast<size_t>(s.winBottom - s.winTop + 1)) return;
  for (int row = s.winTop; row <= s.winBottom; ++row)
    std::memcpy(cellAt(s.winLeft, row), from.data() + bytes * (row - s.winTop), bytes);
}

void eraseWindow() {
  const Screen& s = scr();
  for (int row = s.winTop; row <= s.winBottom; ++row) blank(s.winLeft, row, width());
}

// The alternate screen: the main one is kept whole and put back on leaving.
// ?1047 and ?1049 clear the alternate screen even when it is shown already.
void enterAlternate(bool clear) {
  if (!m.alternate) windowCells(m.mainCells);
  m.alternate = true;
  if (clear) eraseWindow();
}

void leaveAlternate() {
  if (!m.alternate) return;
  m.alternate = false;
  putWindowCells(m.mainCells);
  m.mainCells.clear();
}

void setRegion(int top, int bottom) {
  const Screen& s = scr();
  const int rows = s.winBottom - s.winTop + 1;
  if (top < 1) top = 1;
  if (bottom < 1 || bottom > rows) bottom = rows;
  if (top >= bottom) return;
  m.regionTop = s.winTop + top - 1;
  m.regionBottom = s.winTop + bottom - 1;
  goTo(s.winLeft, m.originMode ? m.regionTop : s.winTop);
}

void setPrivateMode(int mode, bool on) {
  switch (mode) {
    case 1:
      m.applicationCursorKeys = on;
      break;
    case 6:
      m.originMode = on;
      goTo(scr().winLeft, on ? m.regionTop : scr().winTop);
      break;
    case 7:
      text.autowrap = on;
      break;
    case 25:
      m.cursorWanted = on;
      Video::setCursorShown(on);
      break;
    case 47:
    case 1047:
      if (on) {
        enterAlternate(mode == 1047);
      } else {
        if (mode == 1047 && m.alternate) eraseWindow();
        leaveAlternate();
      }
      break;
    case 1048:
      if (on)
        saveCursor(m.saved);
      else
        restoreCursor(m.saved);
      break;
    case 1049:
      // The cursor is saved (in ESC 7's place) and restored whichever
      // screen is shown.
      if (on) {
        saveCursor(m.saved);
        enterAlternate(true);
      } else {
        leaveAlternate();
        restoreCursor(m.saved);
      }
      break;
    default:
      // Mouse reports, bracketed paste, the cursor's blinking and the rest:
      // read and dropped.
      break;
  }
}

void applyRenditions() {
  Pen& p = m.pen;
  const bool mono = scr().monochrome;
  if (seq.count == 0) seq.params[seq.count++] = 0;
  for (int i = 0; i < seq.count; ++i) {
    const int code = seq.params[i];
    if (code == 38 || code == 48) {
      // 38;5;n and 38;2;r;g;b (and 48 for the background).
      int colour = -1;
      const int kind = rawParam(i + 1);
      if (kind == 5 && i + 2 < seq.count) {
        colour = pcColourOf256(rawParam(i + 2));
        i += 2;
      } else if (kind == 2 && i + 4 < seq.count) {
        colour = nearestPcColour(std::min(rawParam(i + 2), 255), std::min(rawParam(i + 3), 255),
                                 std::min(rawParam(i + 4), 255));
        i += 4;
      } else {
        break;  // the rest of the list cannot be read
      }
      if (mono) continue;
      if (code == 38)
        p.foreground = static_cast<uint8_t>(colour);
      else
        p.background = static_cast<uint8_t>(colour & 7);
      continue;
    }
    // The colours first: they are most of what hosts send.
    if (code >= 30 && code <= 37) {
      if (!mono) p.foreground = scr().colourMap[code - 30];
    } else if (code >= 40 && code <= 47) {
      if (!mono) p.background = scr().colourMap[code - 40];
    } else if (code == 0) {
      p = Pen{};
    } else if (code == 1) {
      p.bold = true;
    } else if (code == 5 || code == 6) {
      p.blink = true;
    } else if (code == 7) {
      p.reverse = true;
    } else if (code == 22) {
      p.bold = false;
    } else if (code == 25) {
      p.blink = false;
    } else if (code == 27) {
      p.reverse = false;
    } else if (mono) {
      // The monochrome adapter has no colours.
    } else if (code == 39) {
      p.foreground = 7;
    } else if (code == 49) {
      p.background = 0;
    } else if (code >= 90 && code <= 97) {
      p.foreground = static_cast<uint8_t>(scr().colourMap[code - 90] | 8);
    } else if (code >= 100 && code <= 107) {
      // The PC shows eight backgrounds: a bright one as its dim form.
      p.background = scr().colourMap[code - 100];
    }
    // 2, 3, 4, 8, 9, 21, 23, 24, 28, 29 and the rest: nothing the PC's
    // attribute can show.
  }
  updateAttribute();
}

void eraseInDisplay(int how) {
  const Screen& s = scr();
  switch (how) {
    case 0:
      blank(s.cursorCol, s.cursorRow, s.winRight - s.cursorCol + 1);
      for (int row = s.cursorRow + 1; row <= s.winBottom; ++row) blank(s.winLeft, row, width());
      break;
    case 1:
      for (int row = s.winTop; row < s.cursorRow; ++row) blank(s.winLeft, row, width());
      blank(s.winLeft, s.cursorRow, s.cursorCol - s.winLeft + 1);
      break;
    case 2:
      eraseWindow();
      break;
    default:
      break;  // 3, the scrollback, stays
  }
}

void eraseInLine(int how) {
  const Screen& s = scr();
  switch (how) {
    case 0:
      blank(s.cursorCol, s.cursorRow, s.winRight - s.cursorCol + 1);
      break;
    case 1:
      blank(s.winLeft, s.cursorRow, s.cursorCol - s.winLeft + 1);
      break;
    case 2:
      blank(s.winLeft, s.cursorRow, width());
      break;
    default:
      break;
  }
}

// ICH and DCH act only on a row of the scroll region, as libvterm has them.
void insertCells(int n) {
  const Screen& s = scr();
  if (!insideRegion()) return;
  n = std::min(n, s.winRight - s.cursorCol + 1);
  const int keep = s.winRight - s.cursorCol + 1 - n;
  if (keep > 0)
    std::memmove(cellAt(s.cursorCol + n, s.cursorRow), cellAt(s.cursorCol, s.cursorRow),
                 static_cast<size_t>(keep) * 2);
  blank(s.cursorCol, s.cursorRow, n);
}

void deleteCells(int n) {
  const Screen& s = scr();
  if (!insideRegion()) return;
  n = std::min(n, s.winRight - s.cursorCol + 1);
  const int keep = s.winRight - s.cursorCol + 1 - n;
  if (keep > 0)
    std::memmove(cellAt(s.cursorCol, s.cursorRow), cellAt(s.cursorCol + n, s.cursorRow),
                 static_cast<size_t>(keep) * 2);
  blank(s.winRight - n + 1, s.cursorRow, n);
}

void insertLines(int n, bool insert) {
  const Screen& s = scr();
  if (!insideRegion()) return;
  // The cursor stays where it is, as libvterm leaves it.
  shiftRows(s.cursorRow, m.regionBottom, insert ? -n : n);
}

// Rows from the host count from the window's top (or the region's, in
// origin mode); a position past the edge stops there.
void moveToHost(int col, int row) {
  const Screen& s = scr();
  const int top = m.originMode ? m.regionTop : s.winTop;
  const int bottom = m.originMode ? m.regionBottom : s.winBottom;
  goTo(s.winLeft + col - 1, std::clamp(top + row - 1, top, bottom));
}

// Up and down stop at the page's edge only, the region's not, as libvterm
// moves them.
void moveVertically(int by) {
  const Screen& s = scr();
  goTo(s.cursorCol, s.cursorRow + by);
}

bool movesTheCursor(uint8_t final) {
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'f':
    case 'd':
    case '`':
    case 'a':
    case 'e':
      return true;
    default:
      return false;
  }
}

// ESC c: the modes, the colours and the page afresh; the saved cursor and
// the screen shown (main or alternate, with the main one kept) stay, as
// libvterm keeps them.
void fullReset() {
  const Saved saved = m.saved;
  const bool alternate = m.alternate;
  std::vector<uint8_t> mainCells = std::move(m.mainCells);
  reset();
  m.saved = saved;
  m.alternate = alternate;
  m.mainCells = std::move(mainCells);
  Video::setCursorShown(true);
  scr().attribute = 7;
  eraseWindow();
  goTo(scr().winLeft, scr().winTop);
}

void softReset() {
  const Screen& s = scr();
  m.pen = Pen{};
  updateAttribute();
  text.autowrap = true;
  m.originMode = false;
  text.insertMode = false;
  m.applicationCursorKeys = false;
  m.g0Graphics = m.g1Graphics = m.shifted = false;
  chooseGraphics();
  m.regionTop = s.winTop;
  m.regionBottom = s.winBottom;
  m.cursorWanted = true;
  Video::setCursorShown(true);
  m.saved = Saved{};
}

}  // namespace

void reset() {
  const Screen& s = scr();
  m = Modes{};
  text = TextModes{};
  m.regionTop = s.winTop;
  m.regionBottom = s.winBottom;
  defaultTabStops();
  seq = Sequence{};
  utf8 = Utf8{};
}

void windowChanged() {
  const Screen& s = scr();
  m.regionTop = s.winTop;
  m.regionBottom = s.winBottom;
  text.pendingWrap = false;
  m.alternate = false;
  m.mainCells.clear();
  m.saved = Saved{};
  m.saved.pen = m.pen;
  defaultTabStops();
}

void print(uint8_t ascii) {
  if (text.graphics && ascii >= 0x5F) {
    putGlyph(lookAlike(decGraphic(ascii)), 1);
    return;
  }
  putGlyph(ascii, 1);
}

bool utf8Lead(uint8_t byte) {
  utf8.length = 1;
  utf8.bytes[0] = byte;
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8 = {static_cast<char32_t>(byte & 0x1F), 1, 0x80, {byte}, 1};
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8 = {static_cast<char32_t>(byte & 0x0F), 2, 0x800, {byte}, 1};
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8 = {static_cast<char32_t>(byte & 0x07), 3, 0x10000, {byte}, 1};
  } else {
    putGlyph(byte, 1);
    return false;
  }
  return true;
}

Tail utf8Continue(uint8_t byte) {
  utf8.value = (utf8.value << 6) | (byte & 0x3F);
  utf8.bytes[utf8.length++] = byte;
  --utf8.needed;
  // Too short a form for its value, a surrogate or past U+10FFFF: broken
  // as soon as it shows (after the second byte).
  if (utf8.length == 2) {
    const int shift = 6 * utf8.needed;
    const char32_t least = utf8.value << shift, most = least | ((1u << shift) - 1);
    if (most < utf8.least || (least >= 0xD800 && least <= 0xDFFF) || least > 0x10FFFF) {
      --utf8.length;
      utf8Break();
      return Tail::Broken;
    }
  }
  if (utf8.needed > 0) return Tail::More;
  utf8.length = 0;
  putCharacter(utf8.value);
  return Tail::Done;
}

void utf8Break() {
  for (int i = 0; i < utf8.length; ++i) putGlyph(utf8.bytes[i], 1);
  utf8.length = 0;
}

void execute(uint8_t control) {
  Screen& s = scr();
  switch (control) {
    case kBell:
      Procedure{"putChar"}.call(Speaker::tone, kBellHertz, kBellTicks);
      break;
    case kBackspace:
      goTo(s.cursorCol - 1, s.cursorRow);
      break;
    case kTab:
      forwardTab(1);
      break;
    case kLineFeed:
    case 11:
    case kFormFeed:
      index();
      break;
    case kCarriageReturn:
      goTo(s.winLeft, s.cursorRow);
      break;
    case kShiftOut:
      m.shifted = true;
      chooseGraphics();
      break;
    case kShiftOut + 1:
      m.shifted = false;
      chooseGraphics();
      break;
    default:
      break;
  }
}

void escIntermediate(uint8_t byte) { m.designating = static_cast<char>(byte); }

void escMore() { m.designating = '!'; }

void escFinal(uint8_t final) {
  if (m.designating == '(' || m.designating == ')') {
    bool& set = m.designating == '(' ? m.g0Graphics : m.g1Graphics;
    set = final == '0';
    chooseGraphics();
  }
  // ESC # 8, ESC % G, ESC * ... are dropped.
}

void escDispatch(uint8_t final) {
  Screen& s = scr();
  switch (final) {
    case '7':
      saveCursor(m.saved);
      break;
    case '8':
      restoreCursor(m.saved);
      break;
    case 'D':
      index();
      break;
    case 'E':
      goTo(s.winLeft, s.cursorRow);
      index();
      break;
    case 'H':
      m.tabStops[s.cursorCol - s.winLeft] = true;
      break;
    case 'M':
      reverseIndex();
      break;
    case 'c':
      fullReset();
      break;
    default:
      break;  // ESC = and ESC > (the keypad), ESC \ alone ...
  }
}

void csiEnter() {
  seq.count = 0;
  seq.digits = false;
  seq.marker = 0;
  seq.intermediate = 0;
  seq.broken = false;
  seq.params[0] = 0;
}

void csiSeparator() {
  if (seq.count >= kMaxParams) return;
  if (!seq.digits) seq.params[seq.count] = 0;
  ++seq.count;
  seq.digits = false;
}

void csiMarker(uint8_t marker) {
  if (seq.count == 0 && !seq.digits && seq.marker == 0)
    seq.marker = marker;
  else
    seq.broken = true;
}

void csiIntermediate(uint8_t byte) {
  if (seq.intermediate == 0)
    seq.intermediate = byte;
  else
    seq.broken = true;
}

void csiDispatch(uint8_t final) {
  if (seq.digits && seq.count < kMaxParams) ++seq.count;
  seq.digits = false;
  if (seq.broken) return;
  Screen& s = scr();
  if (seq.marker == '?') {
    if (seq.intermediate != 0 || (final != 'h' && final != 'l')) return;
    for (int i = 0; i < seq.count; ++i) setPrivateMode(seq.params[i], final == 'h');
    return;
  }
  if (seq.marker != 0) return;  // ESC [ > c, ESC [ > 4 ; 1 m and the like
  if (seq.intermediate != 0) {
    if (seq.intermediate == '!' && final == 'p') softReset();
    return;  // the cursor's style (ESC [ 2 SP q) and the rest
  }
  const int n = param(0, 1);
  // The cursor movements end a pending wrap even where the cursor stays, as
  // libvterm ends it.
  if (movesTheCursor(final)) text.pendingWrap = false;
  switch (final) {
    case '@':
      insertCells(n);
      break;
    case 'A':
      moveVertically(-n);
      break;
    case 'B':
    case 'e':
      moveVertically(n);
      break;
    case 'C':
    case 'a':
      goTo(s.cursorCol + n, s.cursorRow);
      break;
    case 'D':
      goTo(s.cursorCol - n, s.cursorRow);
      break;
    case 'E':
      moveVertically(n);
      goTo(s.winLeft, s.cursorRow);
      break;
    case 'F':
      moveVertically(-n);
      goTo(s.winLeft, s.cursorRow);
      break;
    case 'G':
    case '`':
      goTo(s.winLeft + n - 1, s.cursorRow);
      break;
    case 'H':
    case 'f':
      moveToHost(param(1, 1), n);
      break;
    case 'I':
      forwardTab(n);
      break;
    case 'J':
      eraseInDisplay(rawParam(0));
      break;
    case 'K':
      eraseInLine(rawParam(0));
      break;
    case 'L':
      insertLines(n, true);
      break;
    case 'M':
      insertLines(n, false);
      break;
    case 'P':
      deleteCells(n);
      break;
    case 'S':
      scrollRegionUp(n);
      break;
    case 'T':
      if (seq.count <= 1) scrollRegionDown(n);
      break;
    case 'X':
      blank(s.cursorCol, s.cursorRow, std::min(n, s.winRight - s.cursorCol + 1));
      break;
    case 'Z':
      backTab(n);
      break;
    case 'b':
      repeatGlyph(n);
      break;
    case 'c':
      if (rawParam(0) == 0) send("\x1b[?1;2c");
      break;
    case 'd':
      moveToHost(s.cursorCol - s.winLeft + 1, n);
      break;
    case 'g':
      if (rawParam(0) == 0)
        m.tabStops[s.cursorCol - s.winLeft] = false;
      else if (rawParam(0) == 3)
        m.tabStops.fill(false);
      break;
    case 'h':
    case 'l':
      for (int i = 0; i < seq.count; ++i)
        if (seq.params[i] == 4) text.insertMode = final == 'h';
      break;
    case 'm':
      applyRenditions();
      break;
    case 'n':
      if (rawParam(0) == 5)
        send("\x1b[0n");
      else if (rawParam(0) == 6)
        reportCursor();
      break;
    case 'r':
      setRegion(param(0, 1), param(1, s.winBottom - s.winTop + 1));
      break;
    case 's':
      saveCursor(m.saved);
      break;
    case 'u':
      restoreCursor(m.saved);
      break;
    default:
      break;
  }
}

void bbsModeDispatch(uint8_t final) {
  if (seq.digits && seq.count < kMaxParams) ++seq.count;
  seq.digits = false;
  const bool on = final == 'h';
  for (int i = 0; i < seq.count; ++i) {
    if (seq.params[i] == 33) {
      Video::setBlinkEnabled(!on);
    } else if (seq.params[i] == 25) {
      m.cursorWanted = on;
      Video::setCursorShown(on);
    }
  }
}

bool applicationCursorKeys() { return m.applicationCursorKeys; }
bool cursorWanted() { return m.cursorWanted; }
bool reportsFromWindow() { return fromWindow; }
void setReportsFromWindow(bool on) { fromWindow = on; }

}  // namespace DisplayEmulator::detail::vt
