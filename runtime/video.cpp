/*
 * Holds the text screen's memory and display state, and scrolls rectangles of the shown page.
 * Configuring sizes and blanks both the colour and the monochrome area; the mode then decides
 * which one the other calls work on. Scrolling goes through one entry, which first tries to slide
 * a whole single page into its spare rows and otherwise moves the cells. A slide changes the start
 * that memory() returns, so pointers into the screen must be taken again after a scroll or a new
 * geometry. The state is shared and has no lock.
 */
#include "runtime/video.h"

#include <algorithm>
#include <cstring>

namespace Video {
namespace {
Geometry current;
// Colour and monochrome text memory are separate areas, as on a PC.
std::vector<uint8_t> colourArea;
std::vector<uint8_t> monoArea;
int shown = 0;
// Where the page starts in its area; above 0 only with spare rows.
size_t origin = 0;
// The cursor's shape and the blink switch outlive configure: a change of
// mode keeps them.
bool cursorIsShown = false;
bool blinks = true;
const uint32_t* followedCell = nullptr;

void blank(std::vector<uint8_t>& area) {
  // The bound i + 1 leaves a last odd byte alone, so no write passes the end.
  for (size_t i = 0; i + 1 < area.size(); i += 2) {
    area[i] = ' ';
    area[i + 1] = 7;
  }
}

std::vector<uint8_t>& area() { return current.mode == 7 ? monoArea : colourArea; }

// Gives the screen its default geometry during static initialisation. It must stay below the two
// vectors, which are constructed in the order written here and have to exist before configure
// fills them.
struct Init {
  Init() { configure(Geometry{}); }
} init;
}  // namespace

void configure(const Geometry& geometry) {
  current = geometry;
  size_t bytes = static_cast<size_t>(geometry.pageSize) * static_cast<size_t>(geometry.pages);
  // With several pages the memory after a page belongs to the next one, so spare rows are added
  // for a single page only.
  if (geometry.pages == 1 && geometry.spareRows > 0)
    bytes += static_cast<size_t>(geometry.spareRows) * static_cast<size_t>(geometry.columns) * 2;
  colourArea.assign(bytes, 0);
  monoArea.assign(bytes, 0);
  blank(colourArea);
  blank(monoArea);
  shown = 0;
  origin = 0;
}

const Geometry& geometry() { return current; }
int mode() { return current.mode; }
int columns() { return current.columns; }
int rows() { return current.rows; }
uint32_t pageSize() { return current.pageSize; }
uint32_t shownPageStart() { return static_cast<uint32_t>(shown) * current.pageSize; }
void setShownPage(int page) { shown = page; }
int shownPage() { return shown; }
uint16_t crtcIndexPort() { return current.mode == 7 ? 0x3B4 : 0x3D4; }
uint8_t* memory() { return area().data() + origin; }
// Spare rows are not counted: this is the size of the pages that start at memory().
uint32_t memorySize() { return current.pageSize * static_cast<uint32_t>(current.pages); }

// Keeps the pointer, not the offset: shownCursor reads through it on each call, so the owner must
// keep it valid until another pointer or nullptr replaces it.
void followCursorCell(const uint32_t* byteOffset) { followedCell = byteOffset; }

void setCursorShown(bool on) { cursorIsShown = on; }
bool cursorShown() { return cursorIsShown; }

std::optional<std::pair<int, int>> shownCursor() {
  if (!cursorIsShown || followedCell == nullptr || current.columns <= 0) return std::nullopt;
  // Signed, so a cell on an earlier page comes out negative. With page 1 of 4096 bytes shown in 80
  // columns, offset 4266 is cell 2133 less 2048, or 85: row 2, column 6.
  const int64_t cell = static_cast<int64_t>(*followedCell / 2) - shownPageStart() / 2;
  if (cell < 0 || cell >= static_cast<int64_t>(current.columns) * current.rows) return std::nullopt;
  return std::make_pair(static_cast<int>(cell / current.columns) + 1,
                        static_cast<int>(cell % current.columns) + 1);
}

void setBlinkEnabled(bool on) { blinks = on; }
bool blinkEnabled() { return blinks; }

namespace {
// Scrolls the whole one-page screen by moving its start into the spare rows;
// false when the screen has fewer spare rows than `lines` (1 or more).
bool slidePage(int lines, uint8_t attribute) {
  if (current.pages != 1 || lines > current.spareRows || shown != 0) return false;
  if (current.pageSize < static_cast<uint32_t>(current.rows * current.columns * 2)) return false;
  std::vector<uint8_t>& memory = area();
  const size_t stride = static_cast<size_t>(current.columns) * 2;
  const size_t page = current.pageSize;
  const size_t moved = static_cast<size_t>(lines) * stride;
  // No room is left below, so the page goes back to the top before it slides on. With ten spare
  // rows and one line at a time, this copy comes on the eleventh scroll. As `lines` is at most the
  // spare rows, the slide then fits.
  if (origin + page + moved > memory.size()) {
    std::memmove(memory.data(), memory.data() + origin, page);
    origin = 0;
  }
  origin += moved;
  // The rows that slid into view may hold old text, so they are blanked.
  uint8_t* cell = memory.data() + origin + static_cast<size_t>(current.rows - lines) * stride;
  for (size_t i = 0; i < moved; i += 2) {
    cell[i] = ' ';
    cell[i + 1] = attribute;
  }
  return true;
}
}  // namespace

void scrollUp(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, current.rows - 1);
  right = std::min(right, current.columns - 1);
  if (top > bottom || left > right) return;
  uint8_t* page = memory() + shownPageStart();
  const size_t stride = static_cast<size_t>(current.columns) * 2;
  const size_t width = static_cast<size_t>(right - left + 1) * 2;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;  // 0 lines blanks the whole rectangle
  const bool wholePage = top == 0 && left == 0 && bottom == current.rows - 1 &&
                         right == current.columns - 1 && lines < height;
  // A refused slide has changed nothing, so `page`, taken above, still points at the shown page.
  if (wholePage && slidePage(lines, attribute)) return;
  if (width == stride) {
    // Whole rows lie end to end: one move.
    std::memmove(page + top * stride, page + (top + lines) * stride,
                 static_cast<size_t>(height - lines) * stride);
  } else {
    // From the top down, so each row is read before a later step overwrites it.
    for (int row = top; row + lines <= bottom; ++row)
      std::memmove(page + row * stride + left * 2, page + (row + lines) * stride + left * 2, width);
  }
  // Rows 2 to 5 scrolled by 1 leave row 5 to blank; when `lines` is the full height nothing was
  // moved and this loop blanks every row.
  for (int row = bottom - lines + 1; row <= bottom; ++row) {
    uint8_t* cell = page + row * stride + left * 2;
    for (size_t i = 0; i < width; i += 2) {
      cell[i] = ' ';
      cell[i + 1] = attribute;
    }
  }
}

}  // namespace Video
