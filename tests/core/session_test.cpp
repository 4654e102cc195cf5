// One reset() brings a whole run back: every value a run changed returns to
// its start, and the command line's choices stay and apply again.
#include "core/config_file.h"
#include "core_test_support.h"

namespace {

using CoreTest::Scenario;

class SessionReset : public Scenario {};

TEST_F(SessionReset, EveryValueOfARunStartsAgainWithTheChoicesKept) {
  session.choices.dial = "5550199";
  session.choices.configFile = "other.dat";
  session.choices.scrollbackLines = 5;
  dir().write("other.dat", CoreTest::kExampleConfig);
  // The space ends the wait at the splash screen, so that the function keys and bytes timed for
  // the loop's start reach the loop.
  Sim::keysAt(0, " ");
  Sim::functionKeyAt(CoreTest::kLoopStart, 4);  // the echo off
  Sim::functionKeyAt(CoreTest::kLoopStart, 6);  // the display mode
  // Thirty line feeds bring more lines than the five the scrollback may hold, so a size of 5 shows
  // the chosen limit at work.
  Sim::lineBytesAt(CoreTest::kLoopStart, Text(30, '\n'));
  run();
  ASSERT_FALSE(session.echoOn);
  ASSERT_EQ(displayModeText(session.displayMode), "VIX3");
  ASSERT_EQ(session.comSpec, "com1:2400,N,8,1");
  // The run used up the number to dial. That gives the check for 5550199 below its meaning:
  // reset() has to fill it in again from the choices.
  ASSERT_TRUE(session.pendingDial.empty());
  ASSERT_EQ(session.scrollback.size(), 5u);

  session.reset();
  EXPECT_EQ(session.config, TerminalConfig{});
  EXPECT_TRUE(session.comSpec.empty());
  EXPECT_FALSE(session.echoOn);
  EXPECT_EQ(displayModeText(session.displayMode), "ANSI");
  EXPECT_EQ(session.startSeconds, 0);
  EXPECT_FALSE(session.firstStart);
  EXPECT_EQ(session.lineFailure, 0);
  EXPECT_FALSE(session.lineNoticeShown);
  EXPECT_FALSE(session.sendNoticeShown);
  EXPECT_EQ(session.terminalRow, 1);
  EXPECT_EQ(session.terminalColumn, 1);
  EXPECT_EQ(session.pendingDial, "5550199");
  EXPECT_EQ(session.configFile(), "other.dat");
  EXPECT_TRUE(session.scrollback.empty());
  EXPECT_EQ(session.scrollback.capacity(), 5u);

  // Choices passed in replace the kept ones, so the number, file name and scrollback size all fall
  // back to their defaults.
  session.reset(RunChoices{});
  EXPECT_TRUE(session.pendingDial.empty());
  EXPECT_EQ(session.configFile(), kConfigFileName);
  EXPECT_EQ(session.scrollback.capacity(), RunChoices{}.scrollbackLines);
}

}  // namespace
