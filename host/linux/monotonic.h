// A steady clock in microseconds for the host's own timing (delays, refresh
// pacing, pauses), unaffected by changes of the time of day.
#pragma once
#include <time.h>

#include <cstdint>

inline int64_t monotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
