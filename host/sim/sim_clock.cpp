// Virtual time of day. Pauses move the clock on; a scripted key ends them
// early and stays waiting.
#include <cmath>
#include <cstdio>

#include "host/clock.h"
#include "host/sim/sim_state.h"

namespace {
double seconds() {
  double t = Sim::state().baseSeconds + static_cast<double>(Sim::state().now) / 1e6;
  return std::fmod(t, 86400.0);
}
}  // namespace

namespace Clock {

Text timeText() {
  long t = static_cast<long>(std::floor(seconds()));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", (t / 3600) % 24, (t / 60) % 60, t % 60);
  return buf;
}

float secondsSinceMidnight() {
  double hundredths = std::floor(seconds() * 100.0 + 1e-6);
  return static_cast<float>(hundredths / 100.0);
}

void pause(double n) {
  Sim::State& s = Sim::state();
  Sim::sync();
  Sim::checkStop();
  if (Sim::keyDue()) return;
  const Sim::Micros key = Sim::nextKeyTime();
  if (n <= 0) {
    if (key < 0) throw SimEnd{};
    Sim::moveTo(key);
    return;
  }
  const Sim::Micros end = s.now + Sim::ticks(std::nearbyint(n * kTicksPerSecond));
  Sim::moveTo(key >= 0 && key < end ? key : end);
}

}  // namespace Clock
