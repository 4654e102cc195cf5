// The Linux host's clock readings (implemented in clock.cpp with the host's
// Clock): a steady clock for the host's own timing, and one reading of it
// shared by everything a pass of the program asks the time for (the status
// line's time of day, the keyboard's pacing, the screen's refresh), so that a
// pass reads the clock once. The first question reads the clock and holds the
// reading; the key poll that ends a pass and every wait let it go.
#pragma once
#include <time.h>

#include <cstdint>

// The steady clock in microseconds (delays, refresh pacing, pauses),
// unaffected by changes of the time of day.
inline int64_t monotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

namespace PassTime {
// The monotonic clock in microseconds, as read for this pass.
int64_t micros();
// The time of day (microseconds since the epoch) at that same reading. It
// follows the system's clock within a second, never steps back by less
// than a second, and costs a reading of its own only once a second.
int64_t dayMicros();
// The time of day at another reading of the monotonic clock.
int64_t dayAt(int64_t monotonic);
// The next question reads the clock again.
void release();
}  // namespace PassTime
