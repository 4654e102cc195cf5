#include "core/status_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/closed_line.h"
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
// store the same cells, so only the drawing's end state is set again.
struct Drawing {
  bool reusable = false;
  Text label, comSpec, time;
  DisplayMode displayMode = DisplayMode::Ansi;
  float seconds = 0.0f;
  int page = 0, top = 0, bottom = 0;
  int endRow = 0;              // the cursor's row after the line end (column 1)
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

bool unchanged(const Text& label, const Text& time, float seconds) {
  const Drawing& d = last;
  return d.reusable && sameFloat(d.seconds, seconds) && d.time == time && d.label == label &&
         d.comSpec == lineItem() && d.displayMode == session.displayMode && rowsStand();
}

void remember(const Text& label, const Text& time, float seconds, bool clean) {
  Drawing& d = last;
  d.endRow = Console::cursorRow();
  // A drawing that raised an error, or that may have scrolled the text area
  // (it reached the bottom row), depends on more than it shows.
  d.reusable = clean && Console::cursorColumn() == 1 && d.endRow < Console::textBottom();
  if (!d.reusable) return;
  d.label = label;
  d.comSpec = lineItem();
  d.displayMode = session.displayMode;
  d.time = time;
  d.seconds = seconds;
  d.page = Console::writtenPage();
  d.top = Console::textTop();
  d.bottom = Console::textBottom();
  const uint8_t* rows = rowsFromTop(d.page);
  d.cells.assign(rows, rows + (d.endRow - 1) * kRowBytes);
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
  last.reusable = false;
  // Whether every call of the drawing went through.
  bool clean = kProc.setColours(11, 1);
  clean &= kProc.moveCursor(1, 1);
  clean &= kProc.print(label, false);
  clean &= kProc.moveCursor(1, 10);
  clean &= kProc.print(bar, false);
  clean &= kProc.print(lineItem(), false);
  clean &= kProc.print(barAfter, false);
  clean &= kProc.print(displayModeText(session.displayMode), false);
  clean &= kProc.print(hints, false);
  clean &= kProc.setColours(14, 1);
  clean &= kProc.print(time, false);
  clean &= kProc.print(barAfter, false);
  clean &= kProc.call(Console::printNumber, seconds, true);
  remember(label, time, seconds, clean);
}
