#include <gtest/gtest.h>

#include "host/clock.h"
#include "host/console.h"
#include "host/keyboard.h"
#include "host/procedure.h"
#include "host/sim/sim.h"

class SimClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
};

TEST_F(SimClockTest, TimeOfDayWithHundredths) {
  Sim::setTimeOfDay(12 * 3600 + 0.70);
  EXPECT_EQ(Clock::timeText(), "12:00:00");
  EXPECT_FLOAT_EQ(Clock::secondsSinceMidnight(), 43200.70f);
  Sim::setTimeOfDay(86399.99);
  Sim::advance(Sim::kSecond / 50);
  EXPECT_EQ(Clock::timeText(), "00:00:00");
  EXPECT_LT(Clock::secondsSinceMidnight(), 1.0f);
}

TEST_F(SimClockTest, PauseRunsWholeTicksOrUntilAKey) {
  Clock::pause(2);
  EXPECT_EQ(Sim::now(), Sim::ticks(36));
  Sim::keysAt(Sim::now() + Sim::kSecond / 2, "k");
  Clock::pause(1);
  EXPECT_EQ(Sim::now(), Sim::ticks(36) + Sim::kSecond / 2);
  Clock::pause(1);  // the key is still waiting: no time passes
  EXPECT_EQ(Sim::now(), Sim::ticks(36) + Sim::kSecond / 2);
  EXPECT_EQ(Console::pollKey(), "k");
}

TEST_F(SimClockTest, IdlePollsMoveToTheNextEventThenTheRunEnds) {
  Sim::keysAt(5 * Sim::kSecond, "z");
  Text key;
  while ((key = Console::pollKey()).empty()) {
  }
  EXPECT_EQ(key, "z");
  EXPECT_EQ(Sim::now(), 5 * Sim::kSecond);
  EXPECT_THROW(
      {
        for (;;) Console::pollKey();
      },
      SimEnd);
}

namespace {
int handled = 0;
void resumingHandler() {
  ++handled;
  ErrorTrap::resumeNext();
}
void busyHandler() { ++handled; }
}  // namespace

TEST_F(SimClockTest, StepsResumeAfterEveryError) {
  handled = 0;
  ErrorTrap::setHandler(resumingHandler);
  int value = 1;
  for (int i = 0; i < 3; ++i)
    Procedure{"test"}.call([&] {
      value = 2;
      throw HostError{52};
    });
  EXPECT_EQ(handled, 3);
  EXPECT_FALSE(ErrorTrap::busy());
  EXPECT_EQ(ErrorTrap::errorNumber(), 52);
  bool entered = Procedure{"test"}.test([]() -> bool { throw HostError{24}; });
  EXPECT_TRUE(entered) << "a failed test goes on into the branch";
}

TEST_F(SimClockTest, UntrappedErrorReportsAndEndsAfterAKey) {
  Sim::keysAt(Sim::kSecond, "q");
  try {
    Procedure{"dialingDirectory"}.call([] { throw HostError{52}; });
    FAIL() << "the program goes on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(Sim::untrappedReport(), "Bad file name or number in dialingDirectory");
  EXPECT_EQ(Sim::rowText(0, 1, 1, 43), "Bad file name or number in dialingDirectory");
  EXPECT_EQ(Sim::rowText(0, 2, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(Sim::now(), Sim::kSecond);
}

TEST_F(SimClockTest, AnErrorWhileTheTrapIsBusyIsUntrapped) {
  handled = 0;
  ErrorTrap::setHandler(busyHandler);
  Procedure{"startUp"}.call([] { throw HostError{53}; });
  EXPECT_TRUE(ErrorTrap::busy());
  Sim::keysAt(0, "q");
  EXPECT_THROW(Procedure{"dialingDirectory"}.call([] { throw HostError{52}; }), ProgramExit);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Sim::untrappedReport(), "Bad file name or number in dialingDirectory");
}
