/*
 * Checks the functions that turn PC screen cells into what a curses terminal can show. An
 * attribute byte becomes a colour pair and flags that depend on the terminal's colour depth, a
 * character byte becomes plain ASCII, and a window that is too small gets a message cut to its
 * size. No test here starts a terminal: each compares returned values, from a table of cases, over
 * a whole range of input, or both.
 */
#include <gtest/gtest.h>

#include "host/linux/cell_look.h"
#include "host/linux/front_end.h"

namespace {
TEST(CellStyle, PcColoursBecomeCursesPairsAndAttributes) {
  struct Case {
    ColourDepth depth;
    uint8_t attribute;
    int pair;
    bool bold, blink, underline, reverse, invisible;
  };
  // A pair is the foreground plus the background times the number of foregrounds: 0x1B gives 11 +
  // 1 * 16 = 27 with sixteen colours and 3 + 1 * 8 = 11 with eight. Pair 0 is the terminal's
  // default, so grey on black (0x07) takes it and black on black (0x00) gets 7 in exchange.
  const Case cases[] = {
      // light grey on black is the terminal's default pair
      {ColourDepth::Sixteen, 0x07, 0, false, false, false, false, false},
      {ColourDepth::Sixteen, 0x00, 7, false, false, false, false, false},
      // bright cyan on blue: a colour of its own, no bold
      {ColourDepth::Sixteen, 0x1B, 0x0B + 16, false, false, false, false, false},
      {ColourDepth::Sixteen, 0x9E, 0x0E + 16, false, true, false, false, false},
      // eight colours: bright is bold on the plain colour's pair
      {ColourDepth::Eight, 0x1B, 3 + 8, true, false, false, false, false},
      {ColourDepth::Eight, 0x0F, 0, true, false, false, false, false},
      {ColourDepth::Eight, 0xCE, 6 + 32, true, true, false, false, false},
      // monochrome: video mode 7's attributes
      {ColourDepth::Mono, 0x07, 0, false, false, false, false, false},
      {ColourDepth::Mono, 0x0F, 0, true, false, false, false, false},
      {ColourDepth::Mono, 0x01, 0, false, false, true, false, false},
      {ColourDepth::Mono, 0x09, 0, true, false, true, false, false},
      {ColourDepth::Mono, 0x70, 0, false, false, false, true, false},
      {ColourDepth::Mono, 0x00, 0, false, false, false, false, true},
      {ColourDepth::Mono, 0x87, 0, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    const CellStyle s = styleFor(c.depth, c.attribute);
    SCOPED_TRACE(testing::Message()
                 << "attribute " << int(c.attribute) << " depth " << int(c.depth));
    EXPECT_EQ(s.pair, c.pair);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.underline, c.underline);
    EXPECT_EQ(s.reverse, c.reverse);
    EXPECT_EQ(s.invisible, c.invisible);
  }
}

// iCE colours: with the video's blink off, bit 7 is a bright background
// where sixteen colours and their pairs are there, the dim one elsewhere, and
// never blinks.
TEST(CellStyle, TheBlinkBitGivesABrightBackgroundWithBlinkOff) {
  // 0x9E is foreground 14 with a high nibble of 9; taken whole as the background, that gives 14 +
  // 9 * 16 = 158.
  const CellStyle bright = styleFor(ColourDepth::Sixteen, 0x9E, HighBit::BrightBackground, true);
  EXPECT_EQ(bright.pair, 0x0E + 9 * 16);
  EXPECT_FALSE(bright.blink);
  // The last argument tells whether the pairs for bright backgrounds are there; without them
  // background 9 falls back to 1, giving 14 + 16 = 30.
  const CellStyle fewPairs = styleFor(ColourDepth::Sixteen, 0x9E, HighBit::BrightBackground, false);
  EXPECT_EQ(fewPairs.pair, 0x0E + 16);
  EXPECT_FALSE(fewPairs.blink);
  const CellStyle eight = styleFor(ColourDepth::Eight, 0x9E, HighBit::BrightBackground, true);
  EXPECT_EQ(eight.pair, 6 + 8);
  EXPECT_TRUE(eight.bold);
  EXPECT_FALSE(eight.blink);
  // With the last two arguments left out, bit 7 blinks.
  EXPECT_TRUE(styleFor(ColourDepth::Sixteen, 0x9E).blink);
  // One slot for each pair number: a slot hit twice means two colour combinations would look the
  // same on screen.
  std::vector<bool> used(kBrightPairs, false);
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      const int pair = pairFor(ColourDepth::Sixteen, fg, bg);
      ASSERT_LT(pair, kBrightPairs);
      EXPECT_FALSE(used[pair]) << fg << " on " << bg;
      used[pair] = true;
    }
}

TEST(CellStyle, EveryColourCombinationHasItsOwnPairWithinTheCount) {
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    const int foregrounds = depth == ColourDepth::Sixteen ? 16 : 8;
    std::vector<bool> used(pairCount(depth), false);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < foregrounds; ++fg) {
        const int pair = pairFor(depth, fg, bg);
        // The range checks must end the test, not just record a failure, because pair indexes the
        // vector next.
        ASSERT_GE(pair, 0);
        ASSERT_LT(pair, pairCount(depth));
        EXPECT_FALSE(used[pair]) << fg << " on " << bg;
        used[pair] = true;
      }
  }
  // PC blue is curses blue, PC brown curses yellow.
  EXPECT_EQ(cursesColour(1), 4);
  // PC colours keep blue in bit 0 and red in bit 2, curses the other way round, so the two bits
  // swap: 3 (011) becomes 6 (110).
  EXPECT_EQ(cursesColour(4), 1);
  EXPECT_EQ(cursesColour(6), 3);
  EXPECT_EQ(cursesColour(3), 6);
}

TEST(AsciiGlyphs, LinesShadesAndLettersHavePlainForms) {
  const std::pair<uint8_t, char> cases[] = {
      {'A', 'A'},  {' ', ' '},  {0, ' '},    {255, ' '},  {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'},
      {0xBA, '|'}, {0xDA, '+'}, {0xC5, '+'}, {0xBC, '+'}, {0xB0, '.'}, {0xB1, ':'}, {0xB2, '#'},
      {0xDB, '#'}, {0x82, 'e'}, {0x9A, 'U'}, {0xE1, 'B'}, {0xF8, 'o'}, {0x10, '>'}, {0x1E, '^'},
  };
  for (auto [byte, plain] : cases) EXPECT_EQ(asciiGlyph(byte), plain) << int(byte);
  // Control bytes and the upper half included, each byte must give one printable character, 32 to
  // 126.
  for (int b = 0; b < 256; ++b) {
    const char c = asciiGlyph(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 32 && c < 127) << b;
  }
}
TEST(SmallWindowText, FitsAnyWindow) {
  using Rows = std::vector<std::string>;
  // Words wrap at the window's width. At 12 x 3 the full message would need five rows, so a
  // shorter one is used; at three columns even the bare size is cut.
  const struct {
    int columns, rows;
    Rows text;
  } cases[] = {
      {60, 20, {"Orvane needs a window of 80 x 25; this one is 60 x 20."}},
      {20, 10, {"Orvane needs a", "window of 80 x 25;", "this one is 20 x 10."}},
      {12, 3, {"Orvane needs", "80 x 25."}},
      {7, 1, {"80 x 25"}},
      {3, 1, {"80x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(smallWindowText(80, 25, c.columns, c.rows), c.text) << c.columns << "x" << c.rows;
  // Whatever the size: something, and nothing beyond the window's edges.
  for (int columns = 1; columns <= 80; ++columns)
    for (int rows = 1; rows <= 25; ++rows) {
      const Rows text = smallWindowText(80, 25, columns, rows);
      ASSERT_FALSE(text.empty());
      ASSERT_LE(text.size(), static_cast<size_t>(rows));
      for (const std::string& row : text) ASSERT_LE(row.size(), static_cast<size_t>(columns));
    }
}
}  // namespace
