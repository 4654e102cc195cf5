// The screen model: init, the window and page, cursor placement with
// tracking, clearing, scrolling and the printable-character step.
#include <vector>

#include "emulator_fixture.h"

namespace {

using Pair = std::pair<int, int>;

TEST_F(EmulatorTest, InitSelectsTheWholeShownScreen) {
  const auto& s = emu();
  EXPECT_EQ(s.attribute, 7);
  EXPECT_TRUE(idle());
  EXPECT_TRUE(s.musicEnabled);
  EXPECT_TRUE(s.cursorTracking);
  EXPECT_FALSE(s.monochrome);
  EXPECT_EQ(s.crtcIndexPort, 0x3D4);
  // The map turns the colour order of the escape sequences into the PC's by exchanging bits 0 and
  // 2: red is 1 in a sequence and 4 in an attribute, blue is 4 and 1, while 0, 2, 5 and 7 keep
  // their value.
  EXPECT_EQ((std::vector<int>(s.colourMap, s.colourMap + 8)),
            (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
  EXPECT_EQ((std::vector<int>{s.winLeft, s.winTop, s.winRight, s.winBottom}),
            (std::vector<int>{1, 1, 80, 25}));
  // Bytes from one row to the next: 80 cells of a character byte and an attribute byte.
  EXPECT_EQ(s.rowStride, 160u);
  EXPECT_EQ(s.pageStart, 0u);
  EXPECT_EQ(cursorOf(s), Pair(1, 1));
}

TEST_F(EmulatorTest, MonochromeHostWritesIntoTheMonochromeArea) {
  fresh(true);
  EXPECT_TRUE(emu().monochrome);
  EXPECT_EQ(emu().crtcIndexPort, 0x3B4);
  feed("M");
  EXPECT_EQ(Video::mode(), 7);
  EXPECT_EQ(ch(1, 1), 'M');
}

// A start-up style request that fails only bottom <= rows: the window stays,
// the page start is read again and both cursors go home.
TEST_F(EmulatorTest, RefusedWindowStillHomesCursorsAndRereadsThePage) {
  // Both cursors must stand away from home first, or the checks below would pass even if the
  // refused request left them alone.
  feed("\x1b[10;20H\x1b[s");
  Video::setShownPage(1);
  // The arguments are left, top, right, bottom, so this asks for bottom 79 on a 25-row screen,
  // while 23 is a valid right edge.
  window(1, 1, 23, 79);
  const auto& s = emu();
  EXPECT_EQ((std::vector<int>{s.winLeft, s.winTop, s.winRight, s.winBottom}),
            (std::vector<int>{1, 1, 80, 25}));
  EXPECT_EQ(s.pageStart, 4096u);
  EXPECT_EQ(cursorOf(s), Pair(1, 1));
  EXPECT_EQ(s.savedCol, 1);
  EXPECT_EQ(s.savedRow, 1);
}

TEST_F(EmulatorTest, WindowRequestsAreTakenOnlyWhenInsideTheScreen) {
  window(10, 5, 40, 20);
  const auto& s = emu();
  ASSERT_EQ((std::vector<int>{s.winLeft, s.winTop, s.winRight, s.winBottom}),
            (std::vector<int>{10, 5, 40, 20}));
  EXPECT_EQ(cursorOf(s), Pair(10, 5));
  // The stride belongs to the page, not the window: a 31-column window still steps 160 bytes per
  // row.
  EXPECT_EQ(s.rowStride, 160u);

  struct Request {
    int left, top, right, bottom;
  };
  const Request refused[] = {
      {41, 5, 40, 20},   // left > right
      {10, 21, 40, 20},  // top > bottom
      {10, 5, 81, 20},   // right > columns
      {10, 5, 40, 26},   // bottom > rows
      {0, 5, 40, 20},    // left below 1
      {10, -3, 40, 20},  // top below 1
  };
  // Each round sets a good window and moves the cursor to its row 5, column 5 (screen 7, 7). A
  // refused request can then be told from a clipped one, and homing from a cursor that never
  // moved.
  for (const Request& r : refused) {
    window(3, 3, 60, 22);
    feed("\x1b[5;5H");
    window(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ((std::vector<int>{s.winLeft, s.winTop, s.winRight, s.winBottom}),
              (std::vector<int>{3, 3, 60, 22}))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(cursorOf(s), Pair(3, 3));
  }
}

TEST_F(EmulatorTest, PageStartFollowsThePageNumber) {
  // With -1 as the left edge the other edges are not taken as a window; the result is the whole
  // screen, here on page 2, which starts at 2 * 4096 bytes.
  window(-1, 0, 0, 0, 2);
  EXPECT_EQ(emu().pageStart, 8192u);
  EXPECT_EQ(emu().winRight, 80);
  EXPECT_EQ(emu().winBottom, 25);
  EXPECT_EQ(emu().cursorCell, 8192u);
  feed("P");
  EXPECT_EQ(Sim::charAt(2, 1, 1), 'P');
  EXPECT_EQ(Sim::charAt(0, 1, 1), ' ');
}

// With 32 KiB of video memory the product wraps at 16 bits, as on a PC; a
// page that does not lie inside the memory is refused and the page stays.
TEST_F(EmulatorTest, PageStartKeepsTheLowSixteenBitsOnShortMemory) {
  ASSERT_EQ(Video::memorySize(), 32768u);
  window(-1, 0, 0, 0, 17);  // 17 * 4096 = 69632, low 16 bits 4096
  EXPECT_EQ(emu().pageStart, 4096u);
  window(-1, 0, 0, 0, 9);  // 36864: past the memory
  EXPECT_EQ(emu().pageStart, 4096u);
  // A negative page is refused too. Page 17 was taken first so that a start that stays (4096)
  // differs from one reset to 0.
  window(-1, 0, 0, 0, -2);
  EXPECT_EQ(emu().pageStart, 4096u);
}

// Page 1 starts at 500 * 160 = 80000, more than 16 bits hold; cut to 16 bits it would be 14464, in
// the middle of page 0.
TEST_F(EmulatorTest, TallPagesUseWideOffsets) {
  Video::Geometry tall;
  tall.rows = 500;
  tall.pageSize = 500 * 160;
  tall.pages = 2;
  Video::configure(tall);
  DisplayEmulator::init();
  window(-1, 0, 0, 0, 1);
  EXPECT_EQ(emu().pageStart, 80000u);
  EXPECT_EQ(emu().winBottom, 500);
  feed("\x1b[450;3HT");
  EXPECT_EQ(Video::memory()[80000 + 449 * 160 + 2 * 2], 'T');
}

TEST_F(EmulatorTest, PlaceCursorTellsTheControllerTheCellNumber) {
  const size_t before = Sim::portWrites().size();
  feed("\x1b[2;1H");
  const auto& writes = Sim::portWrites();
  ASSERT_EQ(writes.size(), before + 4);
  // Register 0x0E takes the high byte and 0x0F the low byte of a cell number, not of a byte
  // offset: row 2, column 1 is cell 80, 0x0050, while its byte offset is 160.
  const std::vector<std::pair<int, int>> expected = {
      {0x3D4, 0x0E}, {0x3D5, 0x00}, {0x3D4, 0x0F}, {0x3D5, 0x50}};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(Pair(writes[before + i].port, writes[before + i].value), expected[i]) << i;
}

TEST_F(EmulatorTest, TrackingFollowsEveryPrintedCharacterAndCountsThePage) {
  window(-1, 0, 0, 0, 1);  // page 1 starts at cell 2048 = 0x0800
  size_t before = Sim::portWrites().size();
  feed("A");
  const auto& writes = Sim::portWrites();
  ASSERT_EQ(writes.size(), before + 4);
  // After the A the cursor is on cell 2049, 0x0801, so the page's own start is counted in.
  EXPECT_EQ(writes[before + 1].value, 0x08);
  EXPECT_EQ(writes[before + 3].value, 0x01);

  // The wrap at the row's end places the cursor once.
  feed("\x1b[1;80H");
  before = Sim::portWrites().size();
  feed("Z");
  ASSERT_EQ(Sim::portWrites().size(), before + 4);
  EXPECT_EQ(Sim::portWrites()[before + 3].value, 80);  // cell 2048 + 80

  DisplayEmulator::setCursorTracking(false);
  EXPECT_FALSE(emu().cursorTracking);
  before = Sim::portWrites().size();
  // Printing, a line end, a cursor placement and a clear: none of them may write a port while
  // tracking is off.
  feed("text\r\n\x1b[5;5H\x1b[2J");
  EXPECT_EQ(Sim::portWrites().size(), before);
  DisplayEmulator::setCursorTracking(true);
  EXPECT_TRUE(emu().cursorTracking);
}

TEST_F(EmulatorTest, ClearWindowBlanksOnlyTheWindowAndKeepsTheSavedCursor) {
  fillPage('x');
  window(10, 5, 40, 20);
  // Coordinates count from the window: row 3, column 4 is saved as screen column 13, row 7. The
  // second move takes the live cursor elsewhere, so that its homing shows.
  feed("\x1b[3;4H\x1b[s\x1b[5;6H");
  feed("\x1b[1;37;44m");
  ASSERT_EQ(emu().attribute, 0x1F);
  DisplayEmulator::clearWindow();
  EXPECT_EQ(cursorOf(emu()), Pair(10, 5));
  EXPECT_EQ(emu().savedCol, 13);
  EXPECT_EQ(emu().savedRow, 7);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inside = row >= 5 && row <= 20 && col >= 10 && col <= 40;
      ASSERT_EQ(ch(row, col), inside ? ' ' : 'x') << row << "," << col;
      ASSERT_EQ(attr(row, col), inside ? 0x1F : 0x07) << row << "," << col;
    }
  }
}

TEST_F(EmulatorTest, ScrollUpMovesTheWindowOnlyAndLeavesTheCursor) {
  window(10, 5, 40, 20);
  fillPage('.');
  feed(
      "\x1b[H"
      "top\r\nsecond");
  feed("\x1b[30;41m");
  ASSERT_EQ(emu().attribute, 0x40);
  const auto cursor = cursorOf(emu());
  const uint32_t cell = emu().cursorCell;
  DisplayEmulator::scrollUp();
  EXPECT_EQ(cursorOf(emu()), cursor);
  EXPECT_EQ(emu().cursorCell, cell);
  EXPECT_EQ(text(5, 10, 15), "second");
  EXPECT_EQ(text(20, 10, 40), std::string(31, ' '));
  // The new bottom row takes the current attribute, not the one that row had before.
  EXPECT_EQ(attr(20, 10), 0x40);
  EXPECT_EQ(ch(20, 9), '.');
  EXPECT_EQ(ch(4, 10), '.');
  EXPECT_EQ(ch(21, 10), '.');
}

TEST_F(EmulatorTest, LastCellOfTheWindowScrollsAtOnce) {
  feed("\x1b[25;80HZ");
  EXPECT_EQ(ch(24, 80), 'Z');
  EXPECT_EQ(ch(25, 80), ' ');
  EXPECT_EQ(cursorOf(emu()), Pair(1, 25));

  // The same in a window: only the window moves.
  fresh();
  fillPage('.');
  window(10, 5, 40, 20);
  feed("\x1b[16;31HZ");
  EXPECT_EQ(ch(19, 40), 'Z');
  EXPECT_EQ(text(20, 10, 40), std::string(31, ' '));
  EXPECT_EQ(ch(20, 41), '.');
  EXPECT_EQ(ch(4, 40), '.');
  EXPECT_EQ(cursorOf(emu()), Pair(10, 20));
}

// There is no pending wrap: a full row then CR LF leaves an empty row.
TEST_F(EmulatorTest, FullRowThenLineEndLeavesAnEmptyRow) {
  // The 80th character already moves the cursor to row 2, so CR LF goes on to row 3.
  feed(std::string(80, 'a') + "\r\nb");
  EXPECT_EQ(text(1, 1, 80), std::string(80, 'a'));
  EXPECT_EQ(text(2, 1, 80), std::string(80, ' '));
  EXPECT_EQ(ch(3, 1), 'b');
}

TEST_F(EmulatorTest, PrintableStepWritesCharacterAndAttribute) {
  feed("\x1b[1;33;44mA\x1b[0m\x01\xdb");
  EXPECT_EQ(ch(1, 1), 'A');
  EXPECT_EQ(attr(1, 1), 0x1E);
  EXPECT_EQ(ch(1, 2), 0x01);
  EXPECT_EQ(ch(1, 3), 0xDB);
  EXPECT_EQ(attr(1, 3), 0x07);
  // Three cells of two bytes: cursorCell is a byte offset, not a cell number.
  EXPECT_EQ(emu().cursorCell, 6u);
}

}  // namespace
