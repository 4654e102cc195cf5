// The scrollback ring and the emulator's scroll that feeds it: which row is
// kept, what a narrow window's line looks like, the ring's wrap and storage.
#include "emulator/scrollback.h"

#include <string>

#include "emulator_fixture.h"

namespace {

std::string keptText(const Scrollback& ring, size_t index) {
  std::string text;
  for (int i = 0; i < Scrollback::kWidth; ++i) text += static_cast<char>(ring.line(index)[2 * i]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void pushText(Scrollback& ring, const std::string& text) {
  std::string cells;
  for (char c : text) cells += std::string{c, '\x1f'};
  ring.push(reinterpret_cast<const uint8_t*>(cells.data()), static_cast<int>(text.size()));
}

TEST(ScrollbackRing, KeepsTheNewestAndTakesStorageAsLinesCome) {
  const struct {
    size_t capacity;
    int pushed;
    size_t size, storageLines;
    std::string oldest, newest;
  } cases[] = {
      {2000, 0, 0, 0, "", ""},          {2000, 1, 1, 64, "1", "1"},
      {2000, 65, 65, 128, "1", "65"},   {2000, 3000, 2000, 2000, "1001", "3000"},
      {100, 100, 100, 100, "1", "100"}, {100, 101, 100, 100, "2", "101"},
      {1, 3, 1, 1, "3", "3"},           {0, 3, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.pushed));
    Scrollback ring;
    ring.setCapacity(c.capacity);
    for (int n = 1; n <= c.pushed; ++n) pushText(ring, std::to_string(n));
    EXPECT_EQ(ring.size(), c.size);
    EXPECT_EQ(ring.scrolledOff(), static_cast<size_t>(c.pushed));
    EXPECT_EQ(ring.storageBytes(), c.storageLines * Scrollback::kLineBytes);
    if (c.size == 0) continue;
    EXPECT_EQ(keptText(ring, 0), c.oldest);
    EXPECT_EQ(keptText(ring, c.size - 1), c.newest);
  }
}

TEST(ScrollbackRing, AShortRowIsFilledWithBlanksAndANewCapacityForgets) {
  Scrollback ring;
  ring.setCapacity(10);
  pushText(ring, "ab");
  const uint8_t* line = ring.line(0);
  EXPECT_EQ(line[0], 'a');
  EXPECT_EQ(line[1], 0x1f);
  EXPECT_EQ(line[4], ' ');
  EXPECT_EQ(line[5], 0x07);
  EXPECT_EQ(line[2 * 79 + 1], 0x07);
  ring.setCapacity(10);
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.storageBytes(), 0u);
}

TEST_F(EmulatorTest, AScrollKeepsTheRowThatGoesOutOfSight) {
  const struct {
    int left, top, right, bottom, covered;
    std::string kept;  // the first kept line
  } cases[] = {
      {-1, 0, 0, 0, 0, "row 1"},   // the whole screen, nothing covered
      {-1, 0, 0, 0, 1, "row 2"},   // the terminal: row 1 under the status line
      {1, 5, 80, 10, 1, "row 6"},  // a window's own top row counts from it
      {1, 5, 80, 7, 5, "row 7"},   // a cover taller than the window: its last row
      {3, 1, 12, 25, 0, "w 1"},    // a narrow window's columns only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    fresh();
    uint8_t* page = Video::memory() + Video::shownPageStart();
    for (int row = 1; row <= 25; ++row) {
      const std::string text = "row " + std::to_string(row);
      for (size_t i = 0; i < text.size(); ++i) page[(row - 1) * 160 + 2 * i] = text[i];
    }
    Scrollback ring;
    ring.setCapacity(10);
    window(c.left, c.top, c.right, c.bottom);
    DisplayEmulator::keepScrolledLines(&ring, static_cast<int16_t>(c.covered));
    DisplayEmulator::scrollUp();
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(keptText(ring, 0), c.kept);
  }
}

TEST_F(EmulatorTest, WithoutARingOrAfterInitNothingIsKept) {
  Scrollback ring;
  ring.setCapacity(10);
  DisplayEmulator::keepScrolledLines(&ring, 1);
  feed("\x1b[25;1Ha\r\nb\r\n");
  EXPECT_EQ(ring.size(), 2u);
  DisplayEmulator::init();
  feed("\x1b[25;1Hc\r\n");
  EXPECT_EQ(ring.size(), 2u);
}

}  // namespace
