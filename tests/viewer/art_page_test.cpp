// The page the viewer draws on: how many rows of the art scrolled off its top,
// which the viewer reports when the page grows with the art.
#include "viewer/art_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string lines(int count) {
  std::string art;
  for (int n = 1; n <= count; ++n) art += "line " + std::to_string(n) + "\r\n";
  return art;
}

TEST(ArtPageDrawing, CountsTheRowsThatScrolledOffItsTop) {
  const struct {
    int fixedRows;
    std::string art;
    int scrolledOff;
  } cases[] = {
      {0, lines(30), 0},   {0, lines(999), 0},  // the cursor ends on the last row: nothing lost
      {0, lines(1000), 1},                      // its line end scrolls the first line away
      {0, lines(1005), 6}, {0, std::string(1000 * 80 + 1, 'x'), 1},  // a wrap past the last row
      {25, lines(30), 6},  {25, "\x1b[2J" + lines(24), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fixedRows) + " rows, " + std::to_string(c.art.size()) + " bytes");
    ArtPage::Drawing drawing(c.fixedRows, false);
    drawing.draw(c.art);
    EXPECT_EQ(drawing.scrolledOffRows(), c.scrolledOff);
  }
}

}  // namespace
