// The dialing-directory screen: its frame and notice, the pauses, the clears,
// the five bytes on the line, and the flat stack over many visits.
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "emulator/display_emulator.h"
#include "host/console.h"

namespace {

using CoreTest::byteText;
using CoreTest::cellsAre;
using CoreTest::kLoopStart;
using CoreTest::Scenario;

// Attributes here are PC text bytes, background in the high four bits and foreground in the low:
// 0x05 is magenta on black, 0x5D light magenta on magenta.
constexpr int kMagenta = 0x05;
const Sim::Micros kF1 = 5 * Sim::kSecond;
const Sim::Micros kFirstPause = Sim::ticks(55);  // 3 seconds
const Sim::Micros kSecondPause = Sim::ticks(18);

class DialingDirectory : public Scenario {
 protected:
  // Only schedules the key, so it has to come before run(), which plays the simulated time.
  void pressF1() {
    normalStart();
    Sim::functionKeyAt(kF1, 1);
  }
};

// The text is UTF-8, so a row is counted in characters, not bytes: 78 dashes and two ends fill the
// 80 columns.
std::string line(const char* left, const char* right) {
  std::string s = left;
  for (int i = 0; i < 78; ++i) s += "─";
  return s + right;
}

TEST_F(DialingDirectory, FrameAndNotice) {
  pressF1();
  // One second in lies within the first pause; a run without a stop would go on until the page is
  // cleared.
  Sim::stopAt(kF1 + Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(0, 1, 1, line("┌", "┐"), kMagenta));
  EXPECT_TRUE(cellsAre(0, 2, 1, "│ ", kMagenta));
  // 24 letters and 53 spaces make 77 cells, columns 3 to 79, right up to the border in column 80.
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory" + std::string(53, ' '), 0x0B));
  EXPECT_TRUE(cellsAre(0, 2, 80, "│", kMagenta));
  EXPECT_TRUE(cellsAre(0, 3, 1, line("├", "┤"), kMagenta));
  EXPECT_TRUE(cellsAre(0, 4, 3, "#", 0x09));
  EXPECT_TRUE(cellsAre(0, 4, 6, "System Name", 0x09));
  EXPECT_TRUE(cellsAre(0, 4, 31, "Phone Number", 0x09));
  EXPECT_TRUE(cellsAre(0, 4, 52, "Comments", 0x09));
  EXPECT_TRUE(cellsAre(0, 4, 80, "│", kMagenta));
  for (int row = 5; row <= 20; ++row) {
    // The notice interrupts these rows, so the loop further down checks them in three parts.
    if (row >= 9 && row <= 13) continue;
    EXPECT_TRUE(cellsAre(0, row, 1, "│" + std::string(78, ' ') + "│", kMagenta)) << row;
  }
  EXPECT_TRUE(cellsAre(0, 21, 1, line("├", "┤"), kMagenta));
  EXPECT_TRUE(cellsAre(0, 22, 1, "│     ", kMagenta));
  EXPECT_TRUE(cellsAre(0, 22, 7,
                       "A=Add Number  C=Clear List  #=Dial Number  X=Exit to Terminal Mode", 0x0D));
  EXPECT_TRUE(cellsAre(0, 22, 80, "│", kMagenta));
  EXPECT_TRUE(cellsAre(0, 23, 1, line("└", "┘"), kMagenta));
  // The notice covers columns 25 to 51 of rows 9 to 13 and nothing else.
  const char* notice[] = {"┌─────────────────────────┐", "│  Not available in this  │",
                          "│      beta version!      │", "│                         │",
                          "└─────────────────────────┘"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(cellsAre(0, 9 + i, 25, notice[i], 0x5D)) << i;
    EXPECT_TRUE(cellsAre(0, 9 + i, 1, "│" + std::string(23, ' '), kMagenta)) << i;
    EXPECT_TRUE(cellsAre(0, 9 + i, 52, std::string(28, ' ') + "│", kMagenta)) << i;
  }
  // The last row has no line feed after it: the cursor wrapped to row 24.
  EXPECT_EQ(DisplayEmulator::state().cursorRow, 24);
  EXPECT_EQ(DisplayEmulator::state().cursorCol, 1);
}

TEST_F(DialingDirectory, NoticeTurnsBlackForTheLastSecond) {
  pressF1();
  // 55 + 9 ticks after F1, halfway through the second pause.
  Sim::stopAt(kF1 + kFirstPause + kSecondPause / 2);
  run();
  // The words are gone from the cells as well; the frame characters remain but are black on black.
  const char* blank[] = {"┌─────────────────────────┐", "│                         │",
                         "│                         │", "│                         │",
                         "└─────────────────────────┘"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellsAre(0, 9 + i, 25, blank[i], 0x00)) << i;
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory"));
}

TEST_F(DialingDirectory, ClearsThePageAndSendsATE1WithOneCarriageReturn) {
  pressF1();
  run();
  // Byte 254 goes out with the key press, the other five only after both pauses.
  EXPECT_EQ(sentSince(kF1), byteText(254) + "ATE1\r");
  const auto& sent = Sim::sent();
  // 55 + 18 = 73 ticks after F1.
  EXPECT_EQ(sent.back().at, kF1 + kFirstPause + kSecondPause);
  // Sixth from the end is the 254, ahead of the five bytes of "ATE1\r".
  EXPECT_EQ(sent[sent.size() - 6].at, kF1);
  // The terminal goes on on an empty page; the echo label is unchanged.
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |"));
  EXPECT_EQ(DisplayEmulator::state().cursorRow, 1);
  EXPECT_EQ(DisplayEmulator::state().cursorCol, 1);
}

TEST_F(DialingDirectory, KeyEndsThePausesAndReachesTheTerminal) {
  pressF1();
  Sim::keysAt(kF1 + Sim::kSecond, "x");
  run();
  // The pause leaves the key unread, so the terminal sends it after "ATE1\r".
  EXPECT_EQ(sentSince(kF1), byteText(254) + "ATE1\rx");
  // The second pause is skipped too, or "x" would go out later than it was typed.
  EXPECT_EQ(Sim::sent().back().at, kF1 + Sim::kSecond);
}

TEST_F(DialingDirectory, TenThousandVisitsLeaveTheStackAsItWas) {
  normalStart();
  constexpr int kVisits = 10000;
  // A visit lasts 73 ticks, about four seconds, so each ends before the next press five seconds
  // later.
  for (int i = 0; i < kVisits; ++i) Sim::functionKeyAt(kF1 + i * 5 * Sim::kSecond, 1);
  run();
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::DialingDirectory), kVisits);
  EXPECT_EQ(CoreTest::ScreenLog::spread(), 0u);
  // No press was left unread.
  EXPECT_EQ(Sim::keysPending(), 0);
}

}  // namespace
