// The pass's one clock reading, the time of day taken from it, and when the
// screen's next drawing is due.
#include "host/linux/pass_time.h"

#include <gtest/gtest.h>
#include <time.h>

#include "host/clock.h"
#include "host/linux/front_end.h"

namespace {
int64_t realMicros() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void spinPast(int64_t monotonic) {
  while (monotonicMicros() <= monotonic) {
  }
}

TEST(PassTime, OneReadingServesEveryQuestionUntilReleased) {
  PassTime::release();
  const int64_t reading = PassTime::micros();
  const Text time = Clock::timeText();
  spinPast(reading + 20000);  // past a hundredth of a second
  EXPECT_EQ(PassTime::micros(), reading);
  EXPECT_EQ(Clock::timeText(), time);
  const float seconds = Clock::secondsSinceMidnight();
  EXPECT_EQ(Clock::secondsSinceMidnight(), seconds);
  PassTime::release();
  EXPECT_GT(PassTime::micros(), reading);
  EXPECT_NE(Clock::secondsSinceMidnight(), seconds);
  PassTime::release();
}

TEST(PassTime, TheTimeOfDayFollowsTheSystemClockAndNeverStepsBack) {
  int64_t last = 0;
  for (int i = 0; i < 2000; ++i) {
    PassTime::release();
    const int64_t before = realMicros();
    const int64_t day = PassTime::dayMicros();
    const int64_t after = realMicros();
    EXPECT_GE(day, last);
    // Within the second that the offset to the monotonic clock is kept.
    EXPECT_GT(day, before - 1000000);
    EXPECT_LT(day, after + 1000000);
    last = day;
  }
  PassTime::release();
}

TEST(FrontEnd, AQuietDrawingIsDueAtTheNextTenthOfASecond) {
  FrontEnd::refresh();  // with no terminal taken over, only the moment is noted
  const int64_t now = monotonicMicros();
  const int64_t busy = FrontEnd::untilRefreshDue(now, false);
  EXPECT_GT(busy, 0);
  EXPECT_LE(busy, FrontEnd::kRefreshInterval);
  const int64_t quiet = FrontEnd::untilRefreshDue(now, true);
  EXPECT_LE(quiet, 100000 + 1000);
  // Early in a tenth, so the seconds shown then have just changed.
  EXPECT_LT(PassTime::dayAt(now + quiet) % 100000, 50000);
  EXPECT_EQ(FrontEnd::untilRefreshDue(now + quiet, true), 0);
}
}  // namespace
