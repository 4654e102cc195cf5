#include "core/status_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/closed_line.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "host/clock.h"
#include "runtime/console.h"
#include "runtime/number_format.h"
#include "runtime/procedure.h"
#include "runtime/video.h"

namespace {
constexpr Procedure kProc{"drawStatusLine"};
constexpr size_t kRowBytes = 80 * 2;

// What the last complete drawing printed, the console it printed on, and the
// rows it left behind. While all of that is unchanged, printing again would
// store the same cells, so only the drawing's end state is set again; while
// all but the clock's texts are, the items before the time would store the
// same cells, so the drawing begins where the time began.
struct Drawing {
  bool reusable = false;
  Text label, comSpec, time;
  DisplayMode displayMode = DisplayMode::Ansi;
  ProfileId profile = ProfileId::Dos;
  float seconds = 0.0f;
  int page = 0, top = 0, bottom = 0;
  int endRow = 0;  // the cursor's row after the line end (column 1)
  // Where the cursor stood for the time; printing from there is what the
  // rest of a drawing depends on.
  int clockRow = 0, clockColumn = 0;
  std::vector<uint8_t> cells;  // rows 1 to endRow - 1 as the drawing left them
};
Drawing last;

const uint8_t* rowsFromTop(int page) { return Video::memory() + page * Video::pageSize(); }

bool sameFloat(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

// The rows as the drawing left them.
bool sameCells(const uint8_t* rows, const std::vector<uint8_t>& kept) {
  return std::memcmp(rows, kept.data(), kept.size()) == 0;
}

bool rowsStand() {
  const Drawing& d = last;
  return d.page == Console::writtenPage() && d.top == Console::textTop() &&
         d.bottom == Console::textBottom() && sameCells(rowsFromTop(d.page), d.cells);
}

// The items before the time are the ones the last drawing printed.
bool sameBeforeClock(const Text& label) {
  const Drawing& d = last;
  return d.reusable && d.label == label && d.comSpec == lineItem() &&
         d.displayMode == session.displayMode && d.profile == session.profile;
}

bool unchanged(const Text& label, const Text& time, float seconds) {
  const Drawing& d = last;
  return sameBeforeClock(label) && sameFloat(d.seconds, seconds) && d.time == time && rowsStand();
}

bool onlyClockChanged(const Text& label) { return sameBeforeClock(label) && rowsStand(); }

void remember(const Text& label, const Text& time, float seconds, bool clean, int clockRow,
              int clockColumn) {
  Drawing& d = last;
  d.endRow = Console::cursorRow();
  // A drawing that raised an error, or that may have scrolled the text area
  // (it reached the bottom row), depends on more than it shows.
  d.reusable = clean && Console::cursorColumn() == 1 && d.endRow < Console::textBottom();
  if (!d.reusable) return;
  d.label = label;
  d.comSpec = lineItem();
  d.displayMode = session.displayMode;
  d.profile = session.profile;
  d.time = time;
  d.seconds = seconds;
  d.clockRow = clockRow;
  d.clockColumn = clockColumn;
  d.page = Console::writtenPage();
  d.top = Console::textTop();
  d.bottom = Console::textBottom();
  const uint8_t* rows = rowsFromTop(d.page);
  d.cells.assign(rows, rows + (d.endRow - 1) * kRowBytes);
}
// The display mode as the line shows it: VIX3 after the display-mode
// switch, otherwise the profile's word (ANSI in the dos profile).
Text modeWord() {
  if (session.displayMode == DisplayMode::Vix3) return displayModeText(DisplayMode::Vix3);
  return Text(activeProfile().modeWord);
}

// An item as it is printed: whole where the line may wrap; otherwise cut to
// the columns left on row 1, so that nothing goes on at the start of row 2.
Text fitted(const Text& item) {
  if (activeProfile().statusLineWraps) return item;
  if (Console::cursorRow() != 1) return {};
  const size_t room = static_cast<size_t>(81 - Console::cursorColumn());
  return item.substr(0, room);
}
}  // namespace

bool statusLineStands() { return last.reusable && rowsStand(); }

int statusLineEndRow() { return last.reusable ? last.endRow : 0; }

const Text& echoLabel(bool echoOn) {
  static const Text on = " Echo ON  ";
  static const Text off = " Echo OFF";
  return echoOn ? on : off;
}

float elapsedSeconds() {
  return Clock::secondsSinceMidnight() - static_cast<float>(session.startSeconds);
}

void drawStatusLine(const Text& label) {
  static const Text bar = "| ";
  static const Text barAfter = " |";
  static const Text hints = "| F3 - Menu | F2 - Help | ";
  const Text time = Clock::timeText();
  const float seconds = elapsedSeconds();
  if (unchanged(label, time, seconds)) {
    kProc.setColours(14, 1);
    kProc.moveCursor(last.endRow, 1);
    return;
  }
  const bool fromClock = onlyClockChanged(label);
  last.reusable = false;
  // Whether every call of the drawing went through.
  bool clean = true;
  int clockRow = last.clockRow, clockColumn = last.clockColumn;
  if (fromClock) {
    clean &= kProc.setColours(14, 1);
    clean &= kProc.moveCursor(clockRow, clockColumn);
  } else {
    clean &= kProc.setColours(11, 1);
    clean &= kProc.moveCursor(1, 1);
    clean &= kProc.print(label, false);
    clean &= kProc.moveCursor(1, 10);
    clean &= kProc.print(bar, false);
    clean &= kProc.print(fitted(lineItem()), false);
    clean &= kProc.print(fitted(barAfter), false);
    clean &= kProc.print(fitted(modeWord()), false);
    clean &= kProc.print(fitted(hints), false);
    clean &= kProc.setColours(14, 1);
    clockRow = Console::cursorRow();
    clockColumn = Console::cursorColumn();
  }
  clean &= kProc.print(fitted(time), false);
  clean &= kProc.print(fitted(barAfter), false);
  if (activeProfile().statusLineWraps) clean &= kProc.call(Console::printNumber, seconds, true);
  // The row is the status line's alone: blanks to its end, and the last
  // column's wrap is the line end.
  else if (const Text tail = fitted(formatSingle(seconds) + Text(80, ' ')); !tail.empty())
    clean &= kProc.print(tail, true);
  remember(label, time, seconds, clean, clockRow, clockColumn);
}
