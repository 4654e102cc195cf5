#include "host/linux/front_end.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <ncursesw/curses.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>
// curses' border() macro would hide the console's border().
#undef border

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "host/linux/direct_cells.h"
#include "host/linux/pass_time.h"
#include "host/linux/write_all.h"
#include "runtime/console.h"
#include "runtime/text.h"
#include "runtime/video.h"

namespace FrontEnd {
namespace {
SCREEN* screen = nullptr;
FILE* input = nullptr;
FILE* output = nullptr;
ColourDepth colours = ColourDepth::Sixteen;
bool unicode = true;
bool brightPairs = false;  // pairs for backgrounds 8-15 are set up
bool handedOver = false;
// Where the cursor was last shown (row and column from 1), or nothing while
// it is hidden.
std::optional<std::pair<int, int>> drawnCursor;

// The page's bytes as the terminal shows them, so only changed cells are
// drawn again; rows that match byte for byte are passed over whole.
std::vector<uint8_t> drawn;
bool drawnValid = false;
int drawnBorder = -1;
bool drawnBlinking = true;  // the blink switch the drawn cells were drawn with
bool tooSmall = false;
int64_t lastRefresh = 0;
int64_t quietDue = 0;  // the first moment of the next tenth of a second
// The last drawing of bytes from the line, and whether the page holds more
// that wait for the end of its frame.
int64_t receivedShown = INT64_MIN / 2;
bool receivedPending = false;
constexpr int64_t kTenth = 100000;
// Past the tenth's first moment, so that the clock read then is in it.
constexpr int64_t kPastTheTenth = 200;

int screenColumns() { return Video::columns(); }
int screenRows() { return Video::rows(); }

attr_t attributesOf(const CellStyle& style) {
  attr_t a = A_NORMAL;
  if (style.bold) a |= A_BOLD;
  if (style.blink) a |= A_BLINK;
  if (style.underline) a |= A_UNDERLINE;
  if (style.reverse) a |= A_REVERSE;
  return a;
}

void setUpColours() {
  if (colours == ColourDepth::Mono) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  brightPairs = colours == ColourDepth::Sixteen && COLOR_PAIRS >= kBrightPairs;
  for (int bg = 0; bg < (brightPairs ? 16 : 8); ++bg)
    for (int fg = 0; fg < (colours == ColourDepth::Sixteen ? 16 : 8); ++fg) {
      const int pair = pairFor(colours, fg, bg);
      if (pair == 0) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(cursesColour(fg) | (fg & 8)),
                static_cast<short>(cursesColour(bg)));
    }
}

CellStyle styleOf(uint8_t attribute) {
  return styleFor(colours, attribute,
                  Video::blinkEnabled() ? HighBit::Blink : HighBit::BrightBackground, brightPairs);
}

// The character a UTF-8 terminal shows for the cell.
char32_t glyphOf(uint8_t ch, const CellStyle& style) {
  if (style.invisible) return ' ';
  const char32_t u = cp437ToUnicode(ch);
  return u < 0x20 || u == 0x7F ? U' ' : u;
}

cchar_t wideCell(uint8_t ch, const CellStyle& style) {
  wchar_t text[2] = {static_cast<wchar_t>(glyphOf(ch, style)), 0};
  cchar_t cell;
  setcchar(&cell, text, attributesOf(style), static_cast<short>(style.pair), nullptr);
  return cell;
}

// The cell as drawn, for a drawing that may go past curses.
struct ChangedCell {
  int row, column;
  CellStyle style;
  char32_t glyph;
  cchar_t cell;
};

// `kept`, when given and the terminal is UTF-8, is told the cell as drawn.
void drawCell(int row, int column, uint8_t ch, uint8_t attribute, ChangedCell* kept = nullptr) {
  const CellStyle style = styleOf(attribute);
  const attr_t a = attributesOf(style);
  if (style.invisible) ch = ' ';
  if (unicode) {
    const cchar_t cell = wideCell(ch, style);
    mvadd_wch(row, column, &cell);
    if (kept) *kept = {row, column, style, glyphOf(ch, style), cell};
  } else {
    mvaddch(row, column,
            static_cast<chtype>(static_cast<unsigned char>(asciiGlyph(ch))) | a |
                COLOR_PAIR(style.pair));
  }
}

// Beyond the 80 x 25 screen: blanks in the border colour, like the PC's
// overscan, when the terminal is larger.
void drawOutside() {
  const int border = Console::border();
  const int columns = screenColumns(), rows = screenRows();
  int pair = 0;
  if (colours != ColourDepth::Mono) pair = pairFor(colours, 7, border & 7);
  const chtype blank = ' ' | COLOR_PAIR(pair);
  for (int r = 0; r < LINES; ++r)
    for (int c = (r < rows ? columns : 0); c < COLS; ++c) mvaddch(r, c, blank);
  drawnBorder = border;
}

void showTooSmall() {
  erase();
  int row = 0;
  for (const std::string& text : smallWindowText(screenColumns(), screenRows(), COLS, LINES))
    mvaddnstr(row++, 0, text.c_str(), COLS);
  wnoutrefresh(stdscr);
  doupdate();
}

// The cells a drawing changed, for a drawing of a few.
std::vector<ChangedCell> changedCells;
// More than a status line's clock: curses draws them.
constexpr size_t kDirectCells = 40;

// Draws the changed cells to the terminal without doupdate, and tells
// curses' record of the screen; false, drawing nothing, when one of them
// has a look the terminal's entry cannot give this way.
bool drawDirectly() {
  std::string glyph;
  for (const ChangedCell& c : changedCells) {
    glyph.clear();
    appendUtf8(glyph, c.glyph);
    if (!DirectCells::add(c.row, c.column, c.style, glyph)) {
      DirectCells::take();
      return false;
    }
  }
  writeAll(fileno(output), DirectCells::take());
  for (const ChangedCell& c : changedCells) mvwadd_wchnstr(curscr, c.row, c.column, &c.cell, 1);
  return true;
}

void draw() {
  lastRefresh = monotonicMicros();
  if (receivedPending) {
    receivedPending = false;
    receivedShown = lastRefresh;
  }
  quietDue = lastRefresh + (kTenth - PassTime::dayAt(lastRefresh) % kTenth) + kPastTheTenth;
  if (!screen || handedOver) return;
  const int columns = screenColumns(), rows = screenRows();
  if (LINES < rows || COLS < columns) {
    if (!tooSmall) showTooSmall();
    tooSmall = true;
    drawnValid = false;
    return;
  }
  if (tooSmall) {
    erase();
    tooSmall = false;
    drawnValid = false;
  }
  const size_t rowBytes = static_cast<size_t>(columns) * 2;
  if (drawn.size() != rowBytes * rows) {
    drawn.assign(rowBytes * rows, 0);
    drawnValid = false;
  }
  if (drawnBlinking != Video::blinkEnabled()) {
    drawnBlinking = Video::blinkEnabled();
    drawnValid = false;
  }
  // Nothing drawn is known: every cell is drawn.
  const bool all = !drawnValid;
  if (all) drawnCursor.reset();
  bool changed = all;
  // A drawing of a few cells and nothing else may go past curses.
  bool few = !all && unicode && DirectCells::usable();
  changedCells.clear();
  if (all || drawnBorder != Console::border()) {
    drawOutside();
    changed = true;
    few = false;
  }
  drawnValid = true;
  const uint32_t start = Video::shownPageStart();
  if (start + rowBytes * rows > Video::memorySize()) return;
  const uint8_t* page = Video::memory() + start;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* now = page + r * rowBytes;
    uint8_t* shown = drawn.data() + r * rowBytes;
    if (!all && std::memcmp(now, shown, rowBytes) == 0) continue;
    for (int c = 0; c < columns; ++c) {
      const uint8_t ch = now[c * 2], attribute = now[c * 2 + 1];
      if (!all && ch == shown[c * 2] && attribute == shown[c * 2 + 1]) continue;
      few = few && changedCells.size() < kDirectCells;
      drawCell(r, c, ch, attribute, few ? &changedCells.emplace_back() : nullptr);
    }
    std::memcpy(shown, now, rowBytes);
    changed = true;
  }
  // Shown while a field is being typed in, or where the video's cursor
  // stands while its shape shows it (the Bbs and Vt sets).
  std::optional<std::pair<int, int>> cursor = Console::fieldCursor();
  if (!cursor) cursor = Video::shownCursor();
  // The cursor stays where curses left it, unless it moves or shows.
  if (few && !changedCells.empty() && cursor == drawnCursor && drawDirectly()) return;
  if (cursor != drawnCursor || (cursor && changed)) {
    leaveok(stdscr, cursor ? FALSE : TRUE);
    if (cursor) move(cursor->first - 1, cursor->second - 1);
    curs_set(cursor ? 1 : 0);
    drawnCursor = cursor;
    changed = true;
  }
  if (!changed) return;
  wnoutrefresh(stdscr);
  doupdate();
}

// xterm's meta-sends-escape mode: Alt and a key arrive as Esc and the key
// (decoded as the PC's Alt combination) instead of the key with its eighth
// bit set, which a UTF-8 terminal sends as an accented letter. The user's
// setting is saved first and given back whenever the program lets go of
// the terminal. Terminals without the mode ignore these sequences.
void takeAltKeys() { writeAll(fileno(output), "\x1b[?1036s\x1b[?1036h"); }
void giveBackAltKeys() { writeAll(fileno(output), "\x1b[?1036r"); }

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
}
}  // namespace

std::string start(int inputFd, int outputFd) {
  if (screen) return {};
  if (!isatty(inputFd) || !isatty(outputFd)) return "standard input and output must be a terminal";
  setlocale(LC_ALL, "");
  unicode = localeIsUtf8();
  // Curses' own copies; children get the terminal on 0, 1 and 2 only.
  input = fdopen(fcntl(inputFd, F_DUPFD_CLOEXEC, 0), "r");
  output = fdopen(fcntl(outputFd, F_DUPFD_CLOEXEC, 0), "w");
  if (!input || !output) return "cannot use the terminal";
  screen = newterm(nullptr, output, input);
  if (!screen) {
    fclose(input);
    fclose(output);
    input = output = nullptr;
    return "the terminal type (TERM) is unknown";
  }
  set_term(screen);
  // Until curses has once come back from endwin it flushes its output after
  // every cursor movement, so a drawing would take a write for each place it
  // moves to; leaving and taking the screen back before anything is set or drawn
  // makes every drawing one write.
  endwin();
  doupdate();
  takeAltKeys();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // never cut a drawing short for input that curses does not read
  curs_set(0);
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  if (has_colors()) start_color();  // COLORS and COLOR_PAIRS are known from here on
  if (!has_colors() || COLORS < 8)
    colours = ColourDepth::Mono;
  else if (COLORS >= 16 && COLOR_PAIRS >= pairCount(ColourDepth::Sixteen))
    colours = ColourDepth::Sixteen;
  else
    colours = ColourDepth::Eight;
  setUpColours();
  DirectCells::setUp();
  erase();
  drawnValid = false;
  tooSmall = false;
  handedOver = false;
  return {};
}

bool started() { return screen != nullptr; }
ColourDepth depth() { return colours; }
bool utf8() { return unicode; }

void stop() {
  if (!screen) return;
  if (!handedOver) {
    curs_set(1);
    endwin();
    giveBackAltKeys();
  }
  delscreen(screen);
  screen = nullptr;
  fclose(input);
  fclose(output);
  input = output = nullptr;
  handedOver = false;
}

void refreshIfDue() { refreshIfDue(monotonicMicros(), false); }

void refreshIfDue(int64_t now, bool quiet) {
  if (untilRefreshDue(now, quiet) == 0) draw();
}

int64_t untilRefreshDue(int64_t now, bool quiet) {
  int64_t due = quiet ? quietDue : lastRefresh + kRefreshInterval;
  if (receivedPending) due = std::min(due, receivedShown + kRefreshInterval);
  return due > now ? due - now : 0;
}

void noteReceived() { receivedPending = true; }

void showReceived(int64_t now) {
  receivedPending = true;
  if (untilReceivedDue(now) == 0) draw();
}

bool receivedWaiting() { return receivedPending; }

void showReceivedNow() {
  const int64_t clockDue = quietDue;
  draw();
  quietDue = std::min(quietDue, clockDue);
}

int64_t untilReceivedDue(int64_t now) {
  const int64_t due = receivedShown + kRefreshInterval;
  return due > now ? due - now : 0;
}

void refresh() { draw(); }

void suspend() {
  if (!screen || handedOver) return;
  curs_set(1);
  endwin();
  giveBackAltKeys();
  handedOver = true;
}

void resize() {
  if (!screen) return;
  winsize size{};
  if (ioctl(fileno(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  erase();
  drawnValid = false;
  tooSmall = false;
  draw();
}

bool suspended() { return handedOver; }

void resume() {
  if (!screen || !handedOver) return;
  handedOver = false;
  takeAltKeys();
  reset_prog_mode();
  curs_set(0);
  // The window may have changed size while another program had it.
  resize();
}

std::string rowText(const uint8_t* page, int row) {
  std::string line;
  const int columns = screenColumns();
  size_t keep = 0;
  for (int c = 0; c < columns; ++c) {
    const uint8_t ch = page[(static_cast<size_t>(row) * columns + c) * 2];
    if (unicode) {
      char32_t u = cp437ToUnicode(ch);
      if (u < 0x20 || u == 0x7F || u == 0xA0) u = ' ';
      appendUtf8(line, u);
    } else {
      line += asciiGlyph(ch);
    }
    if (ch != ' ' && ch != 0 && ch != 255) keep = line.size();
  }
  line.resize(keep);
  return line;
}
}  // namespace FrontEnd

namespace {
// Words in rows of at most `width`; empty when a word is wider.
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> rows;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word.size() > width) return {};
    if (!rows.empty() && rows.back().size() + 1 + word.size() <= width)
      rows.back() += " " + word;
    else
      rows.push_back(word);
  }
  return rows;
}
}  // namespace

std::vector<std::string> smallWindowText(int neededColumns, int neededRows, int columns, int rows) {
  if (columns < 1 || rows < 1) return {};
  const std::string needed = std::to_string(neededColumns) + " x " + std::to_string(neededRows);
  const std::string forms[] = {
      "Orvane needs a window of " + needed + "; this one is " + std::to_string(columns) + " x " +
          std::to_string(rows) + ".",
      "Orvane needs " + needed + ".",
      needed,
  };
  const size_t width = static_cast<size_t>(columns);
  for (const std::string& form : forms) {
    std::vector<std::string> wrapped = wrap(form, width);
    if (!wrapped.empty() && wrapped.size() <= static_cast<size_t>(rows)) return wrapped;
  }
  // Narrower than any form: as much of the size as fits.
  const std::string tight = std::to_string(neededColumns) + "x" + std::to_string(neededRows);
  return {tight.substr(0, width)};
}
