// The clock: the pass's one reading of the steady clock and the time of day
// taken from it, local time of day, and pauses that a key press ends (the key
// stays waiting) while the screen keeps being drawn.
#include "host/clock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/keyboard.h"
#include "host/linux/front_end.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"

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

namespace {
// The local time of the current second, worked out once a second, and the
// seconds since midnight of the current hundredth: the status line asks for
// both on every pass of the terminal loop.
struct Second {
  time_t at = -1;
  long sinceMidnight = 0;
  Text text = "00:00:00";
};
Second cached;

struct Hundredth {
  int64_t at = -1;  // hundredths of a second since the epoch
  float seconds = 0.0f;
};
Hundredth cachedHundredth;

const Second& second(time_t now) {
  if (now != cached.at) {
    tm local{};
    localtime_r(&now, &local);
    cached.at = now;
    cached.sinceMidnight = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    cached.text = text;
  }
  return cached;
}
}  // namespace

namespace Clock {

// Both read the pass's one clock reading.
Text timeText() { return second(static_cast<time_t>(PassTime::dayMicros() / 1000000)).text; }

float secondsSinceMidnight() {
  const int64_t hundredth = PassTime::dayMicros() / 10000;
  if (hundredth != cachedHundredth.at) {
    const long inDay = second(static_cast<time_t>(hundredth / 100)).sinceMidnight * 100 +
                       static_cast<long>(hundredth % 100);
    cachedHundredth = {hundredth, static_cast<float>(static_cast<double>(inDay) / 100.0)};
  }
  return cachedHundredth.seconds;
}

void pause(double seconds) {
  const bool untilKey = seconds <= 0;
  const double ticks = std::nearbyint(seconds * kTicksPerSecond);
  const int64_t end = monotonicMicros() + static_cast<int64_t>(ticks / kTicksPerSecond * 1e6);
  FrontEnd::refresh();
  while (!Keyboard::keyWaiting()) {
    const int64_t left = end - monotonicMicros();
    if (!untilKey && left <= 0) break;
    FrontEnd::refreshIfDue();
    TerminalInput::wait(untilKey ? FrontEnd::kRefreshInterval
                                 : std::min<int64_t>(left, FrontEnd::kRefreshInterval));
  }
  FrontEnd::refresh();
}

}  // namespace Clock
