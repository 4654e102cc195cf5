// The screen model: the window on one text page, the emulator's cursor and
// the two rectangle services, clear and scroll.
#include <algorithm>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "emulator/scrollback.h"
#include "emulator/vt_internal.h"
#include "runtime/video.h"

namespace DisplayEmulator {
namespace detail {

Screen theScreen;
uint8_t* videoBase = nullptr;

namespace {
constexpr uint8_t kCursorHighIndex = 0x0E;
constexpr uint8_t kCursorLowIndex = 0x0F;
// Up to 64 KiB of video memory page offsets wrap at 16 bits, as on a PC.
constexpr uint32_t kShortMemory = 65536;

uint32_t pageStartOf(int16_t page) {
  if (page == kShownPage) return Video::shownPageStart();
  const int64_t product = static_cast<int64_t>(page) * Video::pageSize();
  if (Video::memorySize() <= kShortMemory) return static_cast<uint16_t>(product);
  return static_cast<uint32_t>(product);
}

Scrollback* keptLines = nullptr;
int16_t coveredTopRows = 0;

// The row of the shown page (the one Video::scrollUp moves) that is about to
// go out of sight, from the window's left to its right column.
void keepLeavingRow() {
  const Screen& s = theScreen;
  const int row = std::min(s.winTop + coveredTopRows, static_cast<int>(s.winBottom));
  const uint8_t* cells = Video::memory() + Video::shownPageStart() +
                         static_cast<size_t>(row - 1) * Video::columns() * 2 +
                         static_cast<size_t>(s.winLeft - 1) * 2;
  keptLines->push(cells, s.winRight - s.winLeft + 1);
}

bool pageFits(uint32_t start, uint32_t stride) {
  const uint64_t end = static_cast<uint64_t>(start) + static_cast<uint64_t>(Video::rows()) * stride;
  return end <= Video::memorySize();
}
}  // namespace

void moveCursorTo(int col, int row) {
  Screen& s = theScreen;
  s.cursorCol = static_cast<int16_t>(
      std::clamp(col, static_cast<int>(s.winLeft), static_cast<int>(s.winRight)));
  s.cursorRow = static_cast<int16_t>(
      std::clamp(row, static_cast<int>(s.winTop), static_cast<int>(s.winBottom)));
  placeCursor();
}

void moveHardwareCursor() {
  Screen& s = theScreen;
  const uint32_t location = s.cursorCell / 2;
  Video::portWrite(s.crtcIndexPort, kCursorHighIndex);
  Video::portWrite(s.crtcIndexPort + 1, static_cast<uint8_t>(location >> 8));
  Video::portWrite(s.crtcIndexPort, kCursorLowIndex);
  Video::portWrite(s.crtcIndexPort + 1, static_cast<uint8_t>(location));
}

void wrapToNextRow() {
  Screen& s = theScreen;
  s.cursorCol = s.winLeft;
  if (++s.cursorRow > s.winBottom) {
    s.cursorRow = s.winBottom;
    scrollUp();
  }
  placeCursor();
}

}  // namespace detail

using detail::theScreen;

const View& view() { return theScreen; }
const Screen& screen() { return theScreen; }

void init() {
  Screen& s = theScreen;
  s.attribute = 7;
  detail::resetParser();
  s.musicEnabled = true;
  s.cursorTracking = true;
  static constexpr uint8_t kColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::copy(std::begin(kColourMap), std::end(kColourMap), s.colourMap);
  // The host hands out the memory of the current mode: the monochrome area in
  // mode 7, the colour area otherwise.
  s.monochrome = Video::mode() == 7;
  s.crtcIndexPort = Video::crtcIndexPort();
  keepScrolledLines(nullptr, 0);
  detail::vt::reset();
  setWindow(kShownPage, kWholePage, 0, 0, 0);
}

void setWindow(int16_t page, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Screen& s = theScreen;
  detail::videoBase = Video::memory();
  const int columns = Video::columns();
  const int rows = Video::rows();
  const bool wholeScreen = left == kWholePage;
  const uint32_t start = detail::pageStartOf(page);
  const uint32_t stride = wholeScreen ? static_cast<uint32_t>(2 * columns) : s.rowStride;
  // A page that does not lie inside the video memory is refused like a window
  // that fails its tests, so nothing is ever written past the memory.
  if (detail::pageFits(start, stride)) {
    s.pageStart = start;
    if (wholeScreen) {
      s.winLeft = 1;
      s.winTop = 1;
      s.winRight = static_cast<int16_t>(columns);
      s.winBottom = static_cast<int16_t>(rows);
      s.rowStride = stride;
    } else if (left >= 1 && top >= 1 && left <= right && top <= bottom && right <= columns &&
               bottom <= rows) {
      s.winLeft = left;
      s.winTop = top;
      s.winRight = right;
      s.winBottom = bottom;
    }
  }
  s.cursorCol = s.savedCol = s.winLeft;
  s.cursorRow = s.savedRow = s.winTop;
  detail::vt::windowChanged();
  placeCursor();
}

void placeCursor() {
  Screen& s = theScreen;
  s.cursorCell = s.pageStart + static_cast<uint32_t>(s.cursorRow - 1) * s.rowStride +
                 static_cast<uint32_t>(s.cursorCol - 1) * 2;
  if (s.cursorTracking) detail::moveHardwareCursor();
}

void clearWindow() {
  Screen& s = theScreen;
  Video::scrollUp(0, s.attribute, s.winTop - 1, s.winLeft - 1, s.winBottom - 1, s.winRight - 1);
  s.cursorCol = s.winLeft;
  s.cursorRow = s.winTop;
  placeCursor();
}

void scrollUp() {
  const Screen& s = theScreen;
  if (detail::keptLines != nullptr) detail::keepLeavingRow();
  Video::scrollUp(1, s.attribute, s.winTop - 1, s.winLeft - 1, s.winBottom - 1, s.winRight - 1);
  // A page with spare rows scrolls by moving in memory.
  detail::videoBase = Video::memory();
}

void setCursorTracking(bool on) { theScreen.cursorTracking = on; }

void setMusicEnabled(bool on) { theScreen.musicEnabled = on; }

void keepScrolledLines(Scrollback* ring, int16_t coveredRows) {
  detail::keptLines = ring;
  detail::coveredTopRows = std::max<int16_t>(coveredRows, 0);
}

}  // namespace DisplayEmulator
