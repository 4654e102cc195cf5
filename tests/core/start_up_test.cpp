// Start-up: the splash screen, the key wait, the start time, the console
// pages and the soft keys.
#include <gtest/gtest.h>

#include "core/config_file.h"
#include "core_test_support.h"
#include "emulator/display_emulator.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::kExampleConfig;
using CoreTest::Scenario;

class StartUp : public Scenario {};

constexpr int kMagenta = 0x05;

// No key comes, so the run ends in the wait with the splash screen shown.
TEST_F(StartUp, SplashScreenFrameAndTexts) {
  writeConfig(kExampleConfig);
  run();
  std::string top = "┌", bottom = "└";
  // 78 dashes and the two corners make the full 80 columns.
  for (int i = 0; i < 78; ++i) top += "─", bottom += "─";
  EXPECT_TRUE(cellsAre(0, 1, 1, top + "┐", kMagenta));
  EXPECT_TRUE(cellsAre(0, 24, 1, bottom + "┘", kMagenta));
  for (int row = 2; row <= 23; ++row) {
    EXPECT_TRUE(cellsAre(0, row, 1, "│", kMagenta)) << row;
    EXPECT_TRUE(cellsAre(0, row, 80, "│", kMagenta)) << row;
  }
  // Row 11 is checked without gaps: blanks in columns 2 to 29, 17 characters of text in 30 to 46,
  // blanks in 47 to 79. The frame has columns 1 and 80.
  EXPECT_TRUE(cellsAre(0, 11, 2, std::string(28, ' ')));
  EXPECT_TRUE(cellsAre(0, 11, 30, "Version 0.95 Beta", 0x0E));
  EXPECT_TRUE(cellsAre(0, 11, 47, std::string(33, ' ')));
  EXPECT_EQ(Sim::rowText(0, 12, 2, 27), Text(26, ' '));
  // Here and on rows 13 and 23 the wording is left open: the colours of the whole text are
  // checked, but only its first and last cells must be non-blank, which pins where it starts and
  // ends.
  for (int c = 28; c <= 48; ++c) EXPECT_EQ(Sim::attrAt(0, 12, c), 0x0E) << c;
  EXPECT_NE(Sim::charAt(0, 12, 28), ' ');
  EXPECT_NE(Sim::charAt(0, 12, 48), ' ');
  EXPECT_EQ(Sim::rowText(0, 12, 49, 79), Text(31, ' '));
  for (int c = 35; c <= 40; ++c) EXPECT_EQ(Sim::attrAt(0, 13, c), 0x0E) << c;
  EXPECT_NE(Sim::charAt(0, 13, 35), ' ');
  EXPECT_NE(Sim::charAt(0, 13, 40), ' ');
  EXPECT_TRUE(cellsAre(0, 17, 31, "Press Any Key....", 0x0B));
  EXPECT_EQ(Sim::rowText(0, 17, 48, 79), Text(32, ' '));
  for (int c = 3; c <= 77; ++c) EXPECT_EQ(Sim::attrAt(0, 23, c), 0x08) << c;
  EXPECT_NE(Sim::charAt(0, 23, 3), ' ');
  EXPECT_NE(Sim::charAt(0, 23, 77), ' ');
  EXPECT_EQ(Sim::rowText(0, 23, 78, 79), "  ");
  // Row 25 is not part of the splash screen.
  EXPECT_EQ(Sim::rowText(0, 25), Text(80, ' '));
  // The last line feed left the emulator's cursor on row 25, column 1.
  EXPECT_EQ(DisplayEmulator::screen().cursorRow, 25);
  EXPECT_EQ(DisplayEmulator::screen().cursorCol, 1);
  EXPECT_EQ(DisplayEmulator::screen().cursorTracking, false);
  // Only the emulator's own initialisation placed the hardware cursor.
  EXPECT_EQ(Sim::portWrites().size(), 4u);
}

TEST_F(StartUp, LogoStandsBetweenColumns8And70) {
  writeConfig(kExampleConfig);
  run();
  const char* strokes[] = {"░", "▒", "▓", "█", "▒", "▓", "█"};
  for (int row = 3; row <= 9; ++row) {
    SCOPED_TRACE(Sim::rowUtf8(0, row));
    // The stroke is a UTF-8 literal of several bytes, while a screen cell holds one CP437 byte, so
    // it is converted before comparing. Row 3 takes the first stroke and row 9 the seventh.
    const uint8_t stroke = static_cast<uint8_t>(cp437(strokes[row - 3])[0]);
    EXPECT_EQ(Sim::rowText(0, row, 2, 7), Text(6, ' '));
    EXPECT_EQ(Sim::rowText(0, row, 71, 79), Text(9, ' '));
    // Six letters of 8 columns, 3 columns apart, each with strokes on every row.
    for (int letter = 0; letter < 6; ++letter) {
      // The letters start in columns 8, 19, 30, 41, 52 and 63. The last one ends in column 70,
      // which is why blanks are expected from 71 on.
      const int left = 8 + 11 * letter;
      int strokesSeen = 0;
      for (int c = left; c < left + 8; ++c) {
        const uint8_t ch = Sim::charAt(0, row, c), attr = Sim::attrAt(0, row, c);
        if (ch == ' ') continue;
        ++strokesSeen;
        EXPECT_EQ(ch, stroke) << "column " << c;
        int expected = letter < 2 ? kMagenta : 0x01;
        // From row 6 on the letters have a coloured background. For the first two only the
        // background is fixed: the cell's own foreground bits are copied into the expected value,
        // so any foreground passes. The other four must match 0x1B exactly.
        if (row >= 6) expected = letter < 2 ? (attr & 0x0F) | 0x50 : 0x1B;  // on magenta, on blue
        EXPECT_EQ(attr, expected) << "column " << c;
      }
      // Blank cells are skipped above, so without this count a missing letter would pass.
      EXPECT_GT(strokesSeen, 0) << "letter " << letter;
      if (letter < 5) {
        EXPECT_EQ(Sim::rowText(0, row, left + 8, left + 10), "   ");
      }
    }
  }
}

// The line's first event at exactly 5 seconds shows that the key ended the wait. An extended key
// is a NUL and a scan code, so a NUL among the sent bytes would mean that the key had leaked
// through to the line.
TEST_F(StartUp, AnyKeyEndsTheWaitAndIsThrownAway) {
  writeConfig(kExampleConfig);
  Sim::extendedKeyAt(5 * Sim::kSecond, ScanCode::F9);
  run();
  ASSERT_FALSE(Sim::lineEvents().empty());
  EXPECT_EQ(Sim::lineEvents().front().at, 5 * Sim::kSecond);
  EXPECT_EQ(Sim::sentText().find('\0'), Text::npos);
}

TEST_F(StartUp, StartSecondsRoundHalfToEven) {
  const struct {
    double timeOfDay;
    // The two .5 cases tell the rounding apart from plain rounding up: 43200.5 goes down to the
    // even 43200, 43201.5 up to the even 43202. Just before midnight the result is 86400; it does
    // not wrap to 0.
    int32_t expected;
  } cases[] = {{43200.5, 43200},  {43201.5, 43202},  {72000.0, 72000}, {43200.49, 43200},
               {43200.51, 43201}, {86399.99, 86400}, {0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    Sim::reset();
    Sim::setTimeOfDay(c.timeOfDay);
    normalStart();
    run();
    EXPECT_EQ(session.startSeconds, c.expected);
  }
}

TEST_F(StartUp, ProgramWideValues) {
  normalStart();
  run();
  EXPECT_EQ(displayModeText(session.displayMode), "ANSI");
  EXPECT_TRUE(session.echoOn);
  EXPECT_EQ(lineParamsOf(session.config), ",N,8,1");
  EXPECT_FALSE(session.firstStart);
}

TEST_F(StartUp, BlankPage1IsShownWhileTheLineOpens) {
  normalStart();
  Sim::setDsr(false);  // the open waits 10 seconds for the modem
  // Stopping at 5 seconds falls inside the 10 second wait, so the checks see the screen as it
  // stands while the open is still going on.
  Sim::stopAt(5 * Sim::kSecond);
  run();
  EXPECT_EQ(Video::shownPage(), 1);
  EXPECT_EQ(Console::writtenPage(), 1);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Sim::rowText(1, row), Text(80, ' ')) << row;
  EXPECT_TRUE(Console::keyLineHidden());
}

TEST_F(StartUp, SoftKeysYieldTheirCharacters) {
  normalStart();
  run();
  // run() has used up its idle polls, so more are granted before the keys are polled directly.
  Sim::setIdlePolls(1000, 0);
  for (int n = 1; n <= 8; ++n) {
    Sim::functionKeyAt(Sim::now(), n);
    // F1 yields 254 and F8 yields 247.
    EXPECT_EQ(Console::pollKey(), Text(1, static_cast<char>(255 - n))) << "F" << n;
  }
  // F9 and F10 stay extended keys.
  Sim::functionKeyAt(Sim::now(), 9);
  // The length is given because the text begins with a NUL, which would otherwise end the literal
  // at once.
  EXPECT_EQ(Console::pollKey(), Text("\0\x43", 2));
}

TEST_F(StartUp, SplashIsWipedAndTheWindowIsTheWholeScreen) {
  normalStart();
  run();
  EXPECT_EQ(Video::shownPage(), 0);
  // The rows checked include those where the splash screen had its version, its key prompt and its
  // bottom text.
  for (int row = 8; row <= 24; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
  const DisplayEmulator::Screen& e = DisplayEmulator::screen();
  EXPECT_EQ(e.winLeft, 1);
  EXPECT_EQ(e.winTop, 1);
  EXPECT_EQ(e.winRight, 80);
  EXPECT_EQ(e.winBottom, 25);
  EXPECT_EQ(e.cursorRow, 1);
  EXPECT_EQ(e.cursorCol, 1);
  EXPECT_EQ(e.cursorTracking, false);
}

}  // namespace
