// A one-page screen with spare rows below it scrolls by moving the page in
// memory; what the page shows must be exactly what a screen without spare
// rows shows, however often it scrolls.
#include <string>
#include <vector>

#include "emulator_fixture.h"
#include "tests/support/param_names.h"

namespace {
using namespace std::string_literals;

constexpr int kRows = 7;

std::string numberedLines(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n)
    bytes += "\x1b[3" + std::to_string(n % 8) + "mline " + std::to_string(n) + "\r\n";
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  bool inWindow = false;  // a window narrower than the page: cells must move
};

const std::vector<Case> kCases = {
    {"line feeds", std::string(50, '\n') + "x"},
    {"numbered lines", numberedLines(40)},
    {"wrapping text", std::string(80 * 30 + 7, 'w')},
    {"moves and erases after scrolling",
     numberedLines(20) + "\x1b[3;5Habc\x1b[K\x1b[44m\n\n\n\n\n\x1b[2;2Hz\x1b[J" + numberedLines(9)},
    {"scrolling in a window", numberedLines(30), true},
};

// A screen of one page of kRows rows.
void configurePage(int spareRows) {
  Video::Geometry geometry;
  geometry.rows = kRows;
  geometry.pageSize = kRows * 160;
  geometry.pages = 1;
  geometry.spareRows = spareRows;
  Video::configure(geometry);
}

// The cells of the shown page after the bytes.
std::vector<uint8_t> draw(const Case& c, int spareRows) {
  Sim::reset();
  configurePage(spareRows);
  DisplayEmulator::init();
  DisplayEmulator::setCursorTracking(false);
  if (c.inWindow) DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 5, 2, 60, 6);
  DisplayEmulator::putString(c.bytes);
  const uint8_t* page = Video::memory();
  return {page, page + Video::pageSize()};
}

class TallPageCase : public EmulatorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TallPageCase, SpareRowsChangeNothingOnThePage) {
  const Case& c = GetParam();
  const std::vector<uint8_t> reference = draw(c, 0);
  const auto cursor = cursorOf(emu());
  for (const int spare : {1, 2, 3, kRows, 50}) {
    EXPECT_EQ(draw(c, spare), reference) << spare << " spare rows";
    EXPECT_EQ(cursorOf(emu()), cursor) << spare << " spare rows";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TallPageCase, ::testing::ValuesIn(kCases), ParamNames::FromName());

// Scrolling by several rows at once through the rectangle service.
TEST_F(EmulatorTest, SpareRowsTakeMultiRowScrolls) {
  std::vector<std::vector<uint8_t>> pages;
  for (const int spare : {0, 3}) {
    configurePage(spare);
    for (int step = 0; step < 10; ++step) {
      Video::memory()[(kRows - 1) * 160] = static_cast<uint8_t>('a' + step);
      Video::scrollUp(step % 3 + 1, static_cast<uint8_t>(0x10 + step), 0, 0, kRows - 1, 79);
    }
    pages.emplace_back(Video::memory(), Video::memory() + Video::pageSize());
  }
  EXPECT_EQ(pages[1], pages[0]);
}

}  // namespace
