// The clock: local time of day, and pauses that a key press ends (the key
// stays waiting) while the screen keeps being drawn.
#include "host/clock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/keyboard.h"
#include "host/linux/front_end.h"
#include "host/linux/monotonic.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"

namespace {
// The local time of the current second, worked out once a second: the
// status line asks for it on every pass of the terminal loop.
struct Second {
  time_t at = -1;
  long sinceMidnight = 0;
  char text[16] = "00:00:00";
};
Second cached;

const Second& second(time_t now) {
  if (now != cached.at) {
    tm local{};
    localtime_r(&now, &local);
    cached.at = now;
    cached.sinceMidnight = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    std::snprintf(cached.text, sizeof cached.text, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                  local.tm_sec);
  }
  return cached;
}
}  // namespace

namespace Clock {

// Both read the pass's one clock reading.
Text timeText() { return second(static_cast<time_t>(PassTime::dayMicros() / 1000000)).text; }

float secondsSinceMidnight() {
  const int64_t day = PassTime::dayMicros();
  const long hundredths =
      second(static_cast<time_t>(day / 1000000)).sinceMidnight * 100 + (day % 1000000) / 10000;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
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
