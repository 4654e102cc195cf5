#include "viewer/art_page.h"

#include <algorithm>

#include "emulator/display_emulator.h"
#include "runtime/error_trap.h"
#include "runtime/video.h"

namespace ArtPage {
namespace {
// The viewer has no line and no speaker worth hearing: a cursor report that
// cannot be sent is simply dropped.
void dropError() { ErrorTrap::resumeNext(); }
}  // namespace

bool blank(Cell cell) {
  const bool emptyGlyph = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
  return emptyGlyph && (cell.attr & 0xF0) == 0;
}

Drawing::Drawing(int fixedRows, bool quiet)
    : fixedRows_(fixedRows), rows_(fixedRows > 0 ? std::min(fixedRows, kMaxRows) : kMaxRows) {
  Video::Geometry geometry;
  geometry.columns = kColumns;
  geometry.rows = rows_;
  geometry.pageSize = static_cast<uint32_t>(rows_) * kColumns * 2;
  geometry.pages = 1;
  // Art taller than the page scrolls it once a row: spare rows make that
  // cheap however tall the page is.
  geometry.spareRows = rows_;
  Video::configure(geometry);
  ErrorTrap::reset();
  ErrorTrap::setHandler(dropError);

  DisplayEmulator::init();
  DisplayEmulator::setCursorTracking(false);
  DisplayEmulator::setMusicEnabled(false);
  DisplayEmulator::setQuietMode(quiet);
  DisplayEmulator::keepScrolledLines(&scrolledOff_, 0);
  lastRow_ = DisplayEmulator::view().cursorRow;
}

void Drawing::draw(std::string_view art) {
  const DisplayEmulator::View& emulator = DisplayEmulator::view();
  int lastRow = lastRow_;
  for (const char byte : art) {
    DisplayEmulator::putChar(static_cast<uint8_t>(byte));
    lastRow = std::max<int>(lastRow, emulator.cursorRow);
  }
  lastRow_ = lastRow;
}

Page Drawing::page() const {
  Page page;
  const uint8_t* memory = Video::memory();
  page.cells.resize(static_cast<size_t>(rows_) * kColumns);
  for (size_t i = 0; i < page.cells.size(); ++i) page.cells[i] = {memory[2 * i], memory[2 * i + 1]};
  page.rows = rows_;
  if (fixedRows_ == 0) {
    page.rows = lastRow_;
    while (page.rows > 0) {
      const Cell* row = page.row(page.rows - 1);
      if (!std::all_of(row, row + kColumns, blank)) break;
      --page.rows;
    }
  }
  return page;
}

}  // namespace ArtPage
