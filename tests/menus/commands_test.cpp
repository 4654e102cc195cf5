// The function-key commands: the echo toggle, hang-up, quit and the DOS
// shell, with their line bytes, virtual timing and screens.
#include <gtest/gtest.h>

#include "core/session.h"
#include "menus_test_support.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using namespace MenusTest;

class Commands : public Scenario {};

// F4 pressed twice from start-up, the label read after each.
TEST_F(Commands, EchoToggleTwiceSendsATE0ThenATE1AndRelabels) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "twice" : "once");
    TearDown();
    SetUp();
    normalStart();
    Sim::functionKeyAt(kKey, 4);
    Sim::keysAt(kKey + Sim::kSecond, "a");  // a pass that draws the label
    if (twice) Sim::functionKeyAt(kKey + 2 * Sim::kSecond, 4);
    run();
    if (twice) {
      EXPECT_EQ(sentSince(kKey), byteText(251) + "ATE0\r\r" + "a" + byteText(251) + "ATE1\r\r");
      EXPECT_TRUE(session.echoOn);
      EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |"));
    } else {
      EXPECT_EQ(sentSince(kKey), byteText(251) + "ATE0\r\r" + "a");
      EXPECT_FALSE(session.echoOn);
      EXPECT_TRUE(cellsAre(0, 1, 1, " Echo OFF| com1:2400,N,8,1 |"));
    }
  }
}

TEST_F(Commands, HangUpBytesAndPauses) {
  normalStart();
  Sim::functionKeyAt(kKey, 5);
  run();
  const auto& sent = Sim::sent();
  ASSERT_EQ(sentSince(kKey), byteText(250) + "+++ATH\r\r");
  const size_t first = sent.size() - 9;
  EXPECT_EQ(sent[first].at, kKey);
  // Quiet for 36 ticks, the three "+" together, quiet for 18 ticks, "ATH".
  const Sim::Micros plus = kKey + Sim::ticks(36);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(sent[first + i].at, plus) << i;
  for (int i = 4; i <= 8; ++i) EXPECT_EQ(sent[first + i].at, plus + Sim::ticks(18)) << i;
}

TEST_F(Commands, HangUpReopensWithTheSmallReceiveBufferAndSendsNothingElse) {
  normalStart();
  Sim::functionKeyAt(kKey, 5);
  run();
  const auto& events = Sim::lineEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].what, "open com1:2400,N,8,1,RB3072");
  EXPECT_EQ(events[1].what, "close");
  EXPECT_EQ(events[2].what, "open com1:2400,N,8,1");
  EXPECT_EQ(events[1].at, kKey + Sim::ticks(36) + Sim::ticks(18));
  EXPECT_EQ(Sim::receiveBufferCapacity(), 512u);
  EXPECT_TRUE(session.echoOn);
}

TEST_F(Commands, HangUpMessageInYellowOnBlueDuringThePauses) {
  normalStart();
  Sim::functionKeyAt(kKey, 5);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(0, 11, 30, " Disconnecting....", attr(14, 1)));
  EXPECT_EQ(Console::border(), 4);
}

TEST_F(Commands, HangUpWipesTheMessageAndTheTerminalText) {
  normalStart();
  Sim::lineBytesAt(kLoopStart, "HELLO");
  Sim::functionKeyAt(kKey, 5);
  run();
  // The message is blanked in black and rows 1 to 23 are cleared; the status
  // line is drawn again on row 1, and the border stays red.
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
  EXPECT_EQ(Sim::attrAt(0, 11, 30), 0);
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |"));
  EXPECT_EQ(Console::border(), 4);
}

TEST_F(Commands, KeyDuringTheHangUpPauseEndsBothPausesAndIsSentAfterwards) {
  normalStart();
  Sim::functionKeyAt(kKey, 5);
  Sim::keysAt(kKey + Sim::kSecond, "x");
  run();
  EXPECT_EQ(sentSince(kKey), byteText(250) + "+++ATH\r\r" + "x");
  // The key ends the first pause and, still waiting, the second at once.
  for (const Sim::SentByte& b : Sim::sent()) {
    EXPECT_TRUE(b.at <= kKey || b.at == kKey + Sim::kSecond) << b.at;
  }
}

TEST_F(Commands, QuitEndsAtOnceWithStatusZero) {
  normalStart();
  Sim::lineBytesAt(kKey - Sim::kSecond / 2, "unread");
  Sim::keysAt(kKey - Sim::kSecond, "a");
  Sim::functionKeyAt(kKey, 7);
  Sim::keysAt(kKey + Sim::kSecond, "never");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(Sim::exitCount(), 1);
  EXPECT_EQ(sentSince(kKey), byteText(248));
  EXPECT_EQ(Sim::lineEvents().back().what, "close");
  EXPECT_EQ(Sim::lineEvents().back().at, kKey);
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(Sim::keysPending(), 5);
}

TEST_F(Commands, DosShellOnPage2LeavesTheTerminalAsItWas) {
  // The same session without the shell ("x" is sent, not shown) gives page 0
  // as it must look after it.
  std::string expected;
  for (bool shell : {false, true}) {
    TearDown();
    SetUp();
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\n\n\n\nBEFORE");
    if (shell) {
      Sim::functionKeyAt(kKey, 8);
    } else {
      Sim::keysAt(kKey, "x");
    }
    run();
    if (!shell) expected = CoreTest::pageCells(0).substr(160);  // rows 2 to 25
  }
  ASSERT_EQ(Sim::shells().size(), 1u);
  const Sim::Command& shell = Sim::shells()[0];
  EXPECT_EQ(shell.shownPage, 2);
  EXPECT_EQ(shell.screen.substr(0, 80), "Type EXIT to return to Orvane." + Text(50, ' '));
  EXPECT_EQ(shell.screen.substr(80, 22 * 80), Text(22 * 80, ' '));
  // Afterwards page 2 is blank in light grey on black and page 0 is shown
  // with the terminal's text as it was.
  for (int row = 1; row <= 23; ++row) {
    EXPECT_TRUE(cellsAre(2, row, 1, std::string(80, ' '), attr(7, 0)));
  }
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(CoreTest::pageCells(0).substr(160), expected);
  EXPECT_TRUE(cellsAre(0, 6, 1, "BEFORE"));
}

TEST_F(Commands, DosShellThatCannotStartReturnsAtOnce) {
  normalStart();
  Sim::functionKeyAt(kKey, 8);
  Sim::failNextCommand(HostErrorNumber::OutOfMemory);
  run();
  EXPECT_EQ(Sim::shellsRun(), 0);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(Sim::rowText(2, 1), Text(80, ' '));
}

}  // namespace
