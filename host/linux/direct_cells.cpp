/*
 * Collects escape sequences and glyphs for single cells in one shared string, using what setUp
 * read from the terminal's entry. add remembers the place and look the drawing has reached, so a
 * following cell sends only what differs. take hands the string over and forgets both, since
 * restoring the cursor makes them untrue.
 */
#include "host/linux/direct_cells.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <array>
#include <optional>

namespace DirectCells {
namespace {
bool ready = false;
std::string saveCursor, restoreCursor, plain, boldOn, blinkOn, underlineOn, reverseOn;
std::string setForeground, setBackground;
// The colour strings as the entry gives them, filled as colours are used.
std::array<std::optional<std::string>, 256> foregrounds, backgrounds;

std::string drawing;
int atRow = -1, atColumn = -1;  // where the drawing's cursor stands
std::optional<CellStyle> drawnStyle;

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is no string; both become
  // empty, which setUp counts as missing.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

const std::string& colour(std::array<std::optional<std::string>, 256>& cache,
                          const std::string& form, int number) {
  std::optional<std::string>& cached = cache[static_cast<size_t>(number)];
  if (!cached) {
    // tiparm's result lies in a buffer that its next call reuses, so it is copied. The index is in
    // range because addStyle admits only 0 to 255.
    const char* text = tiparm(form.c_str(), number);
    cached = text ? text : "";
  }
  return *cached;
}

// Invisibility is not compared because no sequence is sent for it: the caller passes a blank
// glyph.
bool sameLook(const CellStyle& a, const CellStyle& b) {
  return a.pair == b.pair && a.bold == b.bold && a.blink == b.blink && a.underline == b.underline &&
         a.reverse == b.reverse;
}

bool addStyle(const CellStyle& style) {
  short foreground = 0, background = 0;
  if (pair_content(static_cast<short>(style.pair), &foreground, &background) == ERR) return false;
  // A terminal's own default colour has no number to set it by.
  if (foreground < 0 || foreground > 255 || background < 0 || background > 255) return false;
  // The reset comes first because it also clears attributes and colours set before it.
  drawing += plain;
  if (style.bold) drawing += boldOn;
  if (style.blink) drawing += blinkOn;
  if (style.underline) drawing += underlineOn;
  if (style.reverse) drawing += reverseOn;
  drawing += colour(foregrounds, setForeground, foreground);
  drawing += colour(backgrounds, setBackground, background);
  return true;
}
}  // namespace

bool setUp() {
  saveCursor = capability("sc");
  restoreCursor = capability("rc");
  plain = capability("sgr0");
  boldOn = capability("bold");
  blinkOn = capability("blink");
  underlineOn = capability("smul");
  reverseOn = capability("rev");
  setForeground = capability("setaf");
  setBackground = capability("setab");
  foregrounds.fill(std::nullopt);
  backgrounds.fill(std::nullopt);
  // The cells' places are written in the ANSI form, the one such entries have.
  ready = !saveCursor.empty() && !restoreCursor.empty() && !plain.empty() &&
          !setForeground.empty() && !setBackground.empty() &&
          capability("cup") == "\x1b[%i%p1%d;%p2%dH";
  take();
  return ready;
}

bool usable() { return ready; }

bool add(int row, int column, const CellStyle& style, const std::string& glyph) {
  if (!ready) return false;
  // A cell right after the last one needs no move; otherwise row 24, column 70 is sent as 25;71,
  // counted from 1.
  if (row != atRow || column != atColumn)
    drawing += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  if (!drawnStyle || !sameLook(*drawnStyle, style)) {
    // A cursor move may already be in the drawing here, so after a refusal the caller discards it
    // with take.
    if (!addStyle(style)) return false;
    drawnStyle = style;
  }
  drawing += glyph;
  atRow = row;
  // Counts on each glyph filling exactly one column.
  atColumn = column + 1;
  return true;
}

std::string take() {
  std::string bytes;
  if (!drawing.empty()) bytes = saveCursor + drawing + restoreCursor;
  drawing.clear();
  atRow = atColumn = -1;
  drawnStyle.reset();
  return bytes;
}

}  // namespace DirectCells
