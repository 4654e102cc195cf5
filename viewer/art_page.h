// Runs the display emulator over art on one page 80 columns wide, the way
// the terminal draws what arrives on the line, and gives back the cells.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "emulator/scrollback.h"

namespace ArtPage {

constexpr int kColumns = 80;
constexpr int kMaxRows = 1000;

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

struct Page {
  int rows = 0;             // rows to show
  std::vector<Cell> cells;  // rows x kColumns, row by row
  const Cell* row(int index) const { return cells.data() + index * kColumns; }
};

// Space, NUL and 255 on a black background, not blinking: nothing shows.
bool blank(Cell cell);

// The page being drawn; there is one emulator, so one drawing at a time.
// fixedRows 0: a page of kMaxRows, of which the rows up to the last one the
// art reached are shown, without trailing blank rows. Otherwise a page of
// exactly fixedRows (1 to kMaxRows), all shown; taller art scrolls. quiet
// picks the emulator's quiet mode.
class Drawing {
 public:
  Drawing(int fixedRows, bool quiet);
  Drawing(const Drawing&) = delete;  // the emulator keeps a pointer to it
  Drawing& operator=(const Drawing&) = delete;
  // The next bytes of the art, as they would arrive on the line.
  void draw(std::string_view art);
  // The page as the art so far left it.
  Page page() const;
  // Rows of the art that have scrolled off the top of the page.
  int scrolledOffRows() const { return static_cast<int>(scrolledOff_.scrolledOff()); }

 private:
  int fixedRows_;
  int rows_;
  int lastRow_;
  Scrollback scrolledOff_;  // counts, keeps none
};

}  // namespace ArtPage
