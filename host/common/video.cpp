/*
 * Keeps text-mode video memory as character and attribute byte pairs, page after page. The current
 * geometry's mode selects which of two equally large areas the accessors and scrolling work on.
 * Configuring resizes and blanks both and returns to page 0; scrolling touches only the shown
 * page.
 */
#include "host/video.h"

#include <algorithm>
#include <cstring>

namespace Video {
namespace {
Geometry current;
// Colour and monochrome text memory are separate areas, as on a PC.
std::vector<uint8_t> colourArea;
std::vector<uint8_t> monoArea;
int shown = 0;

void blank(std::vector<uint8_t>& area) {
  for (size_t i = 0; i + 1 < area.size(); i += 2) {
    area[i] = ' ';
    area[i + 1] = 7;
  }
}

std::vector<uint8_t>& area() { return current.mode == 7 ? monoArea : colourArea; }

// Must stay below the variables above: they are constructed in order of definition, and configure
// fills them before main runs.
struct Init {
  Init() { configure(Geometry{}); }
} init;
}  // namespace

void configure(const Geometry& geometry) {
  current = geometry;
  size_t bytes = static_cast<size_t>(geometry.pageSize) * static_cast<size_t>(geometry.pages);
  colourArea.assign(bytes, 0);
  monoArea.assign(bytes, 0);
  blank(colourArea);
  blank(monoArea);
  shown = 0;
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
// Fetch this again after configure, which may reallocate the areas.
uint8_t* memory() { return area().data(); }
uint32_t memorySize() { return static_cast<uint32_t>(area().size()); }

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
  // Goes top down so each row is read before it is overwritten. Scrolling rows 0-24 by 1 copies
  // rows 1-24 onto 0-23, then blanks row 24 below; when lines equals height nothing is copied.
  for (int row = top; row + lines <= bottom; ++row)
    std::memmove(page + row * stride + left * 2, page + (row + lines) * stride + left * 2, width);
  for (int row = bottom - lines + 1; row <= bottom; ++row) {
    uint8_t* cell = page + row * stride + left * 2;
    for (size_t i = 0; i < width; i += 2) {
      cell[i] = ' ';
      cell[i + 1] = attribute;
    }
  }
}

}  // namespace Video
