// The scrollback view (Alt+/ or Shift+PgUp): the lines that scrolled off the
// terminal, a page at a time on page 2, with where the view stands on row 1.
// The terminal's page 0 is never written, so going back shows it exactly as
// it was; what arrives on the line meanwhile waits in the receive buffer.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/session.h"
#include "host/clock.h"
#include "host/keyboard.h"
#include "menus/menu_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"
#include "runtime/video.h"

namespace {

constexpr Procedure kProc{"showScrollback"};
constexpr int kPage = 2;
constexpr size_t kShownLines = 24;          // rows 2 to 25
constexpr uint8_t kPositionColours = 0x1B;  // the status line's light cyan on blue
constexpr uint8_t kBlank = 0x07;
// CP437 has no en or em dash: a hyphen joins the numbers and the box-drawing
// horizontal line stands for the dash.
constexpr char kDash = '\xC4';

// Kept lines go straight into the page's cells: every cell has its own
// attribute, which printing through the console's colours would not keep.
uint8_t* rowCells(int row) {
  return Video::memory() + kPage * Video::pageSize() +
         static_cast<size_t>(row - 1) * Video::columns() * 2;
}

void fillRow(int row, uint8_t attribute) {
  uint8_t* cell = rowCells(row);
  for (int i = 0; i < 80; ++i) {
    cell[2 * i] = ' ';
    cell[2 * i + 1] = attribute;
  }
}

Text positionText(const Scrollback& ring, size_t first) {
  const Text rest = Text(" ") + kDash + " any other key returns";
  if (ring.capacity() == 0) return " Scrollback off" + rest;
  if (ring.empty()) return " Scrollback empty" + rest;
  const size_t last = std::min(first + kShownLines, ring.size());
  return " Scrollback " + std::to_string(first + 1) + "-" + std::to_string(last) + " of " +
         std::to_string(ring.size()) + rest;
}

// The view with line `first` (0 the oldest) on row 2.
void draw(const Scrollback& ring, size_t first) {
  fillRow(1, kPositionColours);
  const Text position = positionText(ring, first);
  uint8_t* cell = rowCells(1);
  for (size_t i = 0; i < position.size() && i < 80; ++i)
    cell[2 * i] = static_cast<uint8_t>(position[i]);
  for (size_t shown = 0; shown < kShownLines; ++shown) {
    const int row = static_cast<int>(shown) + 2;
    if (first + shown < ring.size())
      std::memcpy(rowCells(row), ring.line(first + shown), Scrollback::kLineBytes);
    else
      fillRow(row, kBlank);
  }
}

size_t newestPage(const Scrollback& ring) {
  return ring.size() > kShownLines ? ring.size() - kShownLines : 0;
}

// Where a key moves the view from `first`; nothing for a key that leaves.
std::optional<size_t> moved(const Text& key, size_t first, const Scrollback& ring) {
  if (key.size() != 2 || key[0] != '\0') return std::nullopt;
  const size_t newest = newestPage(ring);
  switch (static_cast<uint8_t>(key[1])) {
    case ScanCode::PgUp:
      return first > kShownLines ? first - kShownLines : 0;
    case ScanCode::PgDn:
      return std::min(first + kShownLines, newest);
    case ScanCode::Up:
      return first > 0 ? first - 1 : 0;
    case ScanCode::Down:
      return std::min(first + 1, newest);
    case ScanCode::Home:
      return 0;
    case ScanCode::End:
      return newest;
    default:
      return std::nullopt;
  }
}

Text nextKey() {
  for (;;) {
    // A pause until a key, so the view waits without spinning.
    kProc.pause(0);
    const Text key = kProc.pollKey();
    if (!key.empty()) return key;
  }
}

}  // namespace

Screen showScrollback() {
  const Scrollback& ring = session.scrollback;
  const int written = Console::writtenPage();
  const int shown = Video::shownPage();
  const int foreground = Console::foreground();
  const int background = Console::background();
  kProc.selectPages(kPage, kPage);
  size_t first = newestPage(ring);
  for (;;) {
    draw(ring, first);
    const std::optional<size_t> next = moved(nextKey(), first, ring);
    if (!next) break;
    first = *next;
  }
  kProc.selectPages(written, shown);
  kProc.setColours(foreground, background);
  return Screen::TerminalLoop;
}
