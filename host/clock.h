// The clock. Implemented by each host: host/linux/clock.cpp (the system's
// clocks) and host/sim/sim_clock.cpp (virtual time).
#pragma once
#include "runtime/text.h"

namespace Clock {
constexpr double kTicksPerSecond = 18.2;
// "hh:mm:ss"
Text timeText();
// Seconds since midnight with hundredths.
float secondsSinceMidnight();
// n * 18.2 ticks, rounded, or until a key press (the key stays waiting);
// 0 waits for a key press.
void pause(double seconds);
}  // namespace Clock
