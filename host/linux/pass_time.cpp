#include "host/linux/pass_time.h"

#include <time.h>

#include "host/linux/monotonic.h"

namespace PassTime {
namespace {
constexpr int64_t kSecond = 1000000;

bool held = false;
int64_t reading = 0;
// The time of day less the monotonic clock, as last measured.
bool offsetKnown = false;
int64_t offset = 0;
int64_t offsetAt = 0;
int64_t lastDay = 0;

int64_t realMicros() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * kSecond + now.tv_nsec / 1000;
}

void measureOffset(int64_t at) {
  if (offsetKnown && at - offsetAt < kSecond && at >= offsetAt) return;
  offset = realMicros() - monotonicMicros();
  offsetAt = at;
  offsetKnown = true;
}
}  // namespace

int64_t micros() {
  if (!held) {
    reading = monotonicMicros();
    held = true;
  }
  return reading;
}

int64_t dayAt(int64_t monotonic) {
  measureOffset(monotonic);
  return monotonic + offset;
}

int64_t dayMicros() {
  // Asked more than once a pass: worked out once for each reading.
  static int64_t forReading = -1;
  if (held && reading == forReading) return lastDay;
  forReading = micros();
  int64_t day = dayAt(forReading);
  // The two clocks drift apart by microseconds: a new measurement must not
  // show a hundredth of a second again. A change of the system's time of
  // day is taken as it is.
  if (day < lastDay && lastDay - day < kSecond) day = lastDay;
  lastDay = day;
  return day;
}

void release() { held = false; }
}  // namespace PassTime
