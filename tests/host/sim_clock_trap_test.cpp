/*
 * Runs the clock, the keyboard and the error trap on simulated time, so that pauses and waits can
 * be compared with exact values of Sim::now(). An error thrown inside a Procedure goes to the
 * handler set in ErrorTrap, and the caller goes on once the handler returns. With no handler, or
 * with the trap still busy, the error is reported on the screen and ProgramExit follows after a
 * key. The simulation is shared state, so the fixture resets it before each test; the tests that
 * count handler calls set the counter to zero themselves.
 */
#include <gtest/gtest.h>

#include "host/clock.h"
#include "host/keyboard.h"
#include "host/sim/sim.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

class SimClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
};

TEST_F(SimClockTest, TimeOfDayWithHundredths) {
  Sim::setTimeOfDay(12 * 3600 + 0.70);
  EXPECT_EQ(Clock::timeText(), "12:00:00");
  EXPECT_FLOAT_EQ(Clock::secondsSinceMidnight(), 43200.70f);
  Sim::setTimeOfDay(86399.99);
  // A fiftieth of a second is 0.02 s: 86399.99 + 0.02 goes past 86400, and the clock starts again
  // near 0.01.
  Sim::advance(Sim::kSecond / 50);
  EXPECT_EQ(Clock::timeText(), "00:00:00");
  EXPECT_LT(Clock::secondsSinceMidnight(), 1.0f);
}

TEST_F(SimClockTest, PauseRunsWholeTicksOrUntilAKey) {
  Clock::pause(2);
  // At 18.2 ticks a second, 2 s are 36.4 ticks, rounded to 36.
  EXPECT_EQ(Sim::now(), Sim::ticks(36));
  Sim::keysAt(Sim::now() + Sim::kSecond / 2, "k");
  // Uncut, this pause would take 18 ticks, about 0.99 s; the key at half a second ends it first.
  Clock::pause(1);
  EXPECT_EQ(Sim::now(), Sim::ticks(36) + Sim::kSecond / 2);
  Clock::pause(1);  // the key is still waiting: no time passes
  EXPECT_EQ(Sim::now(), Sim::ticks(36) + Sim::kSecond / 2);
  EXPECT_EQ(Console::pollKey(), "k");
}

TEST_F(SimClockTest, IdlePollsMoveToTheNextEventThenTheRunEnds) {
  Sim::keysAt(5 * Sim::kSecond, "z");
  Text key;
  // This loop ends because a poll that finds no key moves the time on to the next event. Once no
  // event is left, polling throws SimEnd instead of looping for ever.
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
// Returns without resumeNext, which leaves the trap busy for the next error.
void busyHandler() { ++handled; }
}  // namespace

TEST_F(SimClockTest, StepsResumeAfterEveryError) {
  handled = 0;
  ErrorTrap::setHandler(resumingHandler);
  int value = 1;
  for (int i = 0; i < 3; ++i)
    Procedure{"test"}.call([&] {
      value = 2;
      throw HostError{HostErrorNumber::BadFileNumber};
    });
  EXPECT_EQ(handled, 3);
  EXPECT_FALSE(ErrorTrap::busy());
  EXPECT_EQ(ErrorTrap::errorNumber(), HostErrorNumber::BadFileNumber);
  bool entered =
      Procedure{"test"}.test([]() -> bool { throw HostError{HostErrorNumber::DeviceTimeout}; });
  EXPECT_TRUE(entered) << "a failed test goes on into the branch";
}

// Each form hands its error to the trap and tells the caller how it went.
TEST_F(SimClockTest, ProcedureFormsTellHowTheCallWent) {
  handled = 0;
  ErrorTrap::setHandler(resumingHandler);
  const Procedure proc{"test"};
  EXPECT_FALSE(proc.moveCursor(0, 1));
  EXPECT_TRUE(proc.moveCursor(3, 4));
  // The first argument is the row: 0 and 26 are refused, 3 and 5 accepted.
  EXPECT_EQ(proc.callError(Console::moveCursor, 26, 1), HostErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(proc.callError(Console::moveCursor, 5, 1), 0);
  int row = 9;
  EXPECT_FALSE(proc.read(row, []() -> int { throw HostError{HostErrorNumber::Overflow}; }));
  // A read that fails leaves the variable as it was.
  EXPECT_EQ(row, 9);
  EXPECT_TRUE(proc.read(row, Console::cursorRow));
  // The row of the last move that succeeded, moveCursor(5, 1).
  EXPECT_EQ(row, 5);
  // Row 0, row 26 and the Overflow; the calls that succeed never reach the handler.
  EXPECT_EQ(handled, 3);
  EXPECT_FALSE(ErrorTrap::busy());
}

TEST_F(SimClockTest, UntrappedErrorReportsAndEndsAfterAKey) {
  Sim::keysAt(Sim::kSecond, "q");
  try {
    Procedure{"dialingDirectory"}.call([] { throw HostError{HostErrorNumber::BadFileNumber}; });
    FAIL() << "the program goes on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(Sim::untrappedReport(), "Bad file name or number in dialingDirectory");
  // The report is 43 characters long and starts in column 1.
  EXPECT_EQ(Sim::rowText(0, 1, 1, 43), "Bad file name or number in dialingDirectory");
  EXPECT_EQ(Sim::rowText(0, 2, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(Sim::now(), Sim::kSecond);
}

TEST_F(SimClockTest, AnErrorWhileTheTrapIsBusyIsUntrapped) {
  handled = 0;
  ErrorTrap::setHandler(busyHandler);
  Procedure{"startUp"}.call([] { throw HostError{HostErrorNumber::FileNotFound}; });
  EXPECT_TRUE(ErrorTrap::busy());
  // The key has to be there beforehand, since the program waits for one before it ends.
  Sim::keysAt(0, "q");
  EXPECT_THROW(
      Procedure{"dialingDirectory"}.call([] { throw HostError{HostErrorNumber::BadFileNumber}; }),
      ProgramExit);
  // Still 1: the second error went past the handler straight to the report.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Sim::untrappedReport(), "Bad file name or number in dialingDirectory");
}
