// The console model: pages, cursors, colours, the text area and printing,
// kept in the video memory so the display emulator and the console share
// what a page shows; line input (one edited line, then its item's parsing
// with "Redo from start" and "Overflow"); and a child program's output as
// plain teletype text (escape sequences dropped, UTF-8 shown as its CP437
// glyphs where it has one).
#include "runtime/console.h"

#include <algorithm>
#include <array>
#include <variant>

#include "host/keyboard.h"
#include "host/speaker.h"
#include "runtime/host_error.h"
#include "runtime/line_input.h"
#include "runtime/number_format.h"
#include "runtime/video.h"

namespace Console {
namespace {
constexpr int kPages = 3;
constexpr int kColumns = 80;

struct Cursor {
  int row = 1, column = 1;
};

// Each page has its own cursor, while the colours and the text area are shared by the pages. The
// initial values are what `reset` returns to, since it assigns a fresh `State`.
struct State {
  std::array<Cursor, kPages> cursors{};
  int written = 0;
  int foreground = 7, background = 0, border = 0;
  int top = 1, bottom = 24;
  bool keyLineHidden = false;
  // The cursor wrapped past column 80 by itself; a line end right after it
  // adds no second row.
  bool justWrapped = false;
  std::array<Text, 8> softKeys{};
  Text pendingKeys;  // the rest of a soft key's text
  bool shiftHeld = false;
  uint8_t modifiersHeld = 0;
  bool fieldCursor = false;
};
State s;

Cursor& cursor() { return s.cursors[s.written]; }

// The attribute byte of the current colours.
uint8_t attribute() {
  // Foreground 20 on background 1 gives 4 | 0x10, and blinking adds 0x80: 0x94.
  int attr = (s.foreground & 15) | ((s.background & 7) << 4);
  if (s.foreground >= 16) attr |= 0x80;
  return static_cast<uint8_t>(attr);
}

uint8_t* pageBase(int page) { return Video::memory() + page * Video::pageSize(); }

// Rows and columns count from 1 and a cell is two bytes, character then attribute: row 2, column 3
// lies (80 + 2) * 2 = 164 bytes into the page. The position is not checked here.
uint8_t* cell(int row, int column) {
  return pageBase(s.written) + ((row - 1) * kColumns + (column - 1)) * 2;
}

// The last row the cursor may reach by printing: the text area's bottom.
void scrollTextArea() {
  uint8_t* base = pageBase(s.written);
  const int stride = kColumns * 2;
  // As rows count from 1, `base + row * stride` is the start of the row below `row`. Working
  // downwards reads each row before it is overwritten. A text area of one row is just blanked.
  for (int row = s.top; row < s.bottom; ++row)
    std::copy(base + row * stride, base + (row + 1) * stride, base + (row - 1) * stride);
  uint8_t* last = base + (s.bottom - 1) * stride;
  const uint8_t attr = attribute();
  for (int i = 0; i < stride; i += 2) {
    last[i] = ' ';
    last[i + 1] = attr;
  }
}

void nextRow() {
  Cursor& c = cursor();
  c.column = 1;
  // Only the bottom row scrolls. A cursor below the area, such as on row 25, returns to the bottom
  // row without moving the text.
  if (c.row >= s.bottom) {
    if (c.row == s.bottom) scrollTextArea();
    c.row = s.bottom;
  } else {
    ++c.row;
  }
}

// The steps printing, line input and teletype output share.
void writeByte(uint8_t byte) {
  Cursor& c = cursor();
  uint8_t* p = cell(c.row, c.column);
  p[0] = byte;
  p[1] = attribute();
  s.justWrapped = false;
  // Wrapping at once keeps the column within 1 to 80 between calls, which `cell` and the room
  // computed in `print` rely on.
  if (++c.column > kColumns) {
    nextRow();
    s.justWrapped = true;
  }
}
void lineFeed() {
  s.justWrapped = false;
  Cursor& c = cursor();
  // `nextRow` returns to column 1, so the column is kept aside: a bare line feed moves straight
  // down.
  int column = c.column;
  nextRow();
  c.column = column;
}
void carriageReturn() {
  s.justWrapped = false;
  cursor().column = 1;
}
void backspace() {
  s.justWrapped = false;
  if (cursor().column > 1) --cursor().column;
}
void tab() {
  s.justWrapped = false;
  Cursor& c = cursor();
  // Columns 1 and 8 both go to 9, and 9 goes to 17. From 73 on the stop would be 81, so the cursor
  // stays at 80 and no wrap happens.
  c.column = ((c.column - 1) / 8 + 1) * 8 + 1;
  if (c.column > kColumns) c.column = kColumns;
}
Text takeSoftKeyText(int key) { return (key >= 1 && key <= 8) ? s.softKeys[key - 1] : Text(); }
}  // namespace

void reset() {
  s = State{};
  Video::setShownPage(0);
}

void selectPages(int written, int shown) {
  if (written < 0 || written >= kPages || shown < 0 || shown >= kPages)
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  s.written = written;
  s.justWrapped = false;
  Video::setShownPage(shown);
}

void setColours(std::optional<int> foreground, std::optional<int> background,
                std::optional<int> border) {
  // All three are checked before the first is stored, so a bad one leaves every colour as it was.
  // An omitted colour keeps its value.
  if ((foreground && (*foreground < 0 || *foreground > 31)) ||
      (background && (*background < 0 || *background > 15)) ||
      (border && (*border < 0 || *border > 15)))
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background & 7;
  if (border) s.border = *border;
}

void setTextArea(int top, int bottom) {
  if (top < 1 || bottom > 24 || top > bottom) raiseHostError(HostErrorNumber::IllegalFunctionCall);
  s.top = top;
  s.bottom = bottom;
  // Only the written page's cursor moves into the new area; the other pages' cursors stay where
  // they were and may lie outside it.
  cursor() = Cursor{top, 1};
  s.justWrapped = false;
}

void clearTextArea() {
  const uint8_t attr = attribute();
  for (int row = s.top; row <= s.bottom; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      uint8_t* p = cell(row, column);
      p[0] = ' ';
      p[1] = attr;
    }
  cursor() = Cursor{s.top, 1};
  s.justWrapped = false;
}

void print(const Text& text, bool lineEnd) {
  Cursor& c = cursor();
  // A text that would run past column 80 starts on a new row, unless the cursor is already at
  // column 1. Ten characters at column 71 end at 80 and stay; at column 72 they would reach 81 and
  // move down.
  if (!text.empty() && c.column != 1 && c.column - 1 + static_cast<int>(text.size()) > kColumns)
    nextRow();
  // Runs that fit in the row are stored directly; the row's end wraps.
  const uint8_t attr = attribute();
  size_t i = 0;
  while (i < text.size()) {
    Cursor& at = cursor();
    // The column is at most 80 here, so at least one character fits and the loop advances. Control
    // codes are stored as glyphs too, unlike in `teletype`.
    const size_t room = static_cast<size_t>(kColumns - at.column + 1);
    const size_t run = std::min(room, text.size() - i);
    uint8_t* p = cell(at.row, at.column);
    for (size_t k = 0; k < run; ++k, p += 2) {
      p[0] = static_cast<uint8_t>(text[i + k]);
      p[1] = attr;
    }
    i += run;
    at.column += static_cast<int>(run);
    s.justWrapped = false;
    if (at.column > kColumns) {
      nextRow();
      s.justWrapped = true;
    }
  }
  if (lineEnd) {
    // Eighty characters from column 1 have already wrapped, so their line end adds no row. An
    // empty text with a line end moves down even after a wrap; line input ends its row this way.
    if (!s.justWrapped || text.empty()) nextRow();
    s.justWrapped = false;
  }
}

void printNumber(float value, bool lineEnd) { print(formatSingle(value), lineEnd); }

void moveCursor(int row, int column) {
  // Row 25 lies below any text area and can be reached only once the key line is hidden.
  const bool rowOk = (row >= s.top && row <= s.bottom) || (row == 25 && s.keyLineHidden);
  if (!rowOk || column < 1 || column > kColumns)
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  cursor() = Cursor{row, column};
  s.justWrapped = false;
}

void showFieldCursor(bool shown) { s.fieldCursor = shown; }

std::optional<std::pair<int, int>> fieldCursor() {
  if (!s.fieldCursor || Video::shownPage() != s.written) return std::nullopt;
  return std::pair{cursor().row, cursor().column};
}

int cursorRow() { return cursor().row; }
int cursorColumn() { return cursor().column; }

bool keyWaiting() { return !s.pendingKeys.empty() || Keyboard::keyWaiting(); }

Text pollKey() {
  // Cleared first, so the queued characters of a soft key report no Shift or modifiers; its first
  // character keeps those of the key press.
  s.shiftHeld = false;
  s.modifiersHeld = 0;
  if (!s.pendingKeys.empty()) {
    Text key(1, s.pendingKeys.front());
    s.pendingKeys.erase(0, 1);
    return key;
  }
  auto key = Keyboard::poll();
  if (!key) return {};
  s.shiftHeld = key->shift;
  s.modifiersHeld = key->modifiers;
  if (key->ch != 0) return Text(1, static_cast<char>(key->ch));
  if (key->scan >= ScanCode::F1 && key->scan <= ScanCode::F8) {
    const Text& soft = s.softKeys[key->scan - ScanCode::F1];
    if (!soft.empty()) {
      // Each poll hands out one character: for "RUN" this one returns "R", and the next two take
      // "U" and "N" from the queue before the keyboard is asked.
      s.pendingKeys = soft.substr(1);
      return soft.substr(0, 1);
    }
  }
  return Text{'\0', static_cast<char>(key->scan)};
}

void setSoftKey(int key, const Text& text) {
  if (key < 1 || key > 8) raiseHostError(HostErrorNumber::IllegalFunctionCall);
  s.softKeys[key - 1] = text;
}

void hideKeyLine() { s.keyLineHidden = true; }

bool shiftHeld() { return s.shiftHeld; }
uint8_t modifiersHeld() { return s.modifiersHeld; }

int writtenPage() { return s.written; }
int foreground() { return s.foreground; }
int background() { return s.background; }
int border() { return s.border; }
int textTop() { return s.top; }
int textBottom() { return s.bottom; }
bool keyLineHidden() { return s.keyLineHidden; }

// Line input.
namespace {
constexpr size_t kMaxLine = 254;

void eraseLast(Text& line) {
  line.pop_back();
  // Going back, writing a blank and going back again leaves the cursor on the emptied cell. The
  // blank is written at column 79 at the furthest, so it can't wrap.
  if (cursorColumn() > 1) {
    backspace();
    writeByte(' ');
    backspace();
  }
}

void append(Text& line, const Text& typed, size_t maxLength) {
  for (unsigned char ch : typed) {
    if (line.size() >= maxLength) return;
    line += static_cast<char>(ch);
    writeByte(ch);
  }
}

// How a line is edited: a line of input takes the function keys' soft-key
// texts and Esc erases it; a field takes only text, and Esc cancels it.
enum class Editing { Line, Field, FieldMovingOn };

// Printable keys go to the end of the line; Backspace erases the last
// character, Enter ends it; other extended keys are ignored. Nothing when a
// field was cancelled.
std::optional<Text> editLine(const Text& initial = Text(), size_t maxLength = kMaxLine,
                             Editing editing = Editing::Line, bool* movedOn = nullptr) {
  Text line;
  append(line, initial, maxLength);
  for (;;) {
    KeyEvent key = Keyboard::wait();
    if (key.ch == 13) break;
    // Tested before the branch for printable keys, which turns Tab into a blank in the other
    // modes. `movedOn` must not be null in this mode.
    if (editing == Editing::FieldMovingOn &&
        (key.ch == 9 || (key.ch == 0 && key.scan == ScanCode::Down))) {
      *movedOn = true;
      break;
    }
    if (key.ch == 8) {
      if (!line.empty()) eraseLast(line);
    } else if (key.ch == 27 && editing != Editing::Line) {
      print("", true);
      return std::nullopt;
    } else if (key.ch == 27) {
      while (!line.empty()) eraseLast(line);
    } else if (key.ch >= 32 || key.ch == 9) {
      append(line, Text(1, key.ch == 9 ? ' ' : static_cast<char>(key.ch)), maxLength);
    } else if (key.ch == 0 && key.scan >= ScanCode::F1 && key.scan <= ScanCode::F8 &&
               editing == Editing::Line) {
      append(line, takeSoftKeyText(key.scan - ScanCode::F1 + 1), maxLength);
    }
  }
  print("", true);
  return line;
}
}  // namespace

Text readLineText(const Text& prompt) {
  for (;;) {
    print(prompt, false);
    // Esc gives nothing back only for fields, so a plain line always holds a value here.
    auto parsed = parseTextItem(*editLine());
    if (auto* text = std::get_if<Text>(&parsed)) return *text;
    print("Redo from start", true);
  }
}

std::optional<Text> readLineAsTyped(const Text& prompt, const Text& initial, size_t maxLength,
                                    bool* movedOn) {
  print(prompt, false);
  showFieldCursor(true);
  // Cleared up front, so it is false after Enter and Esc too.
  if (movedOn) *movedOn = false;
  try {
    // The editing itself stops the initial text at the length too.
    std::optional<Text> line = editLine(initial, std::min(maxLength, kMaxLine),
                                        movedOn ? Editing::FieldMovingOn : Editing::Field, movedOn);
    showFieldCursor(false);
    return line;
  } catch (...) {
    // An error while waiting for a key must not leave the field cursor showing.
    showFieldCursor(false);
    throw;
  }
}

int16_t readLineNumber(const Text& prompt) {
  for (;;) {
    print(prompt, false);
    auto parsed = parseNumberItem(*editLine());
    if (auto* number = std::get_if<int16_t>(&parsed)) return *number;
    if (std::holds_alternative<NumberOverflow>(parsed)) print("Overflow", true);
    print("Redo from start", true);
  }
}

// Teletype output.
namespace {
enum class Tty { Text, Esc, Csi, Osc, OscEsc, Utf8 };
// Kept between calls, so a sequence split across two pieces of output is still recognised.
Tty state = Tty::Text;
char32_t codepoint = 0;
int utf8Left = 0;

void show(uint8_t byte) {
  switch (byte) {
    case 13:
      carriageReturn();
      break;
    case 10:
      lineFeed();
      break;
    case 8:
      backspace();
      break;
    case 9:
      tab();
      break;
    case 7:
      Speaker::beep();
      break;
    case 0:
      break;
    default:
      if (byte >= 32 && byte != 127) writeByte(byte);
  }
}
}  // namespace

void teletype(const Text& bytes) {
  for (unsigned char b : bytes) {
    switch (state) {
      case Tty::Text:
        if (b == 27) {
          state = Tty::Esc;
        } else if (b >= 0xC2 && b <= 0xF4) {
          state = Tty::Utf8;
          // A lead byte tells how many bytes follow and holds the top bits. E2 94 80 starts with 2
          // and two bytes to come, then gives 0x94 and finally 0x2500.
          utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
          codepoint = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
        } else if (b < 0x80) {
          show(b);
        }
        break;
      case Tty::Utf8:
        if ((b & 0xC0) != 0x80) {
          state = Tty::Text;
          show('?');
          break;
        }
        codepoint = (codepoint << 6) | (b & 0x3F);
        if (--utf8Left == 0) {
          state = Tty::Text;
          int glyph = unicodeToCp437(codepoint);
          // Written directly and not through `show`: CP437 has glyphs below 32, which `show` would
          // act on or drop.
          writeByte(glyph > 0 ? static_cast<uint8_t>(glyph) : '?');
        }
        break;
      case Tty::Esc:
        state = b == '[' ? Tty::Csi : b == ']' ? Tty::Osc : Tty::Text;
        break;
      case Tty::Csi:
        // Parameters are skipped until the final byte: in ESC [ 3 1 m the `m` ends the sequence.
        if (b >= 0x40 && b <= 0x7E) state = Tty::Text;
        break;
      case Tty::Osc:
        if (b == 7)
          state = Tty::Text;
        else if (b == 27)
          state = Tty::OscEsc;
        break;
      case Tty::OscEsc:
        // The byte after ESC is swallowed whatever it is.
        state = Tty::Text;
        break;
    }
  }
}

}  // namespace Console
