/*
 * Holds back received bytes by credit that grows with time: asking for the allowance refills it,
 * taking spends it, and the wait is worked out from the last refill.
 */
#include "modem/pacer.h"

#include <algorithm>
#include <limits>

namespace Modem {

void startPacer(Pacer& pacer, bool on, int lineSpeed, double now) {
  pacer.on = on;
  pacer.rate = std::max(1.0, lineSpeed / 10.0);
  // Below 1 the bucket could never fill to a whole byte. Speed 2400 gives a burst of 12, speed 110
  // a burst of 1.
  pacer.burst = std::max(1.0, pacer.rate / 20);
  pacer.tokens = pacer.burst;
  pacer.lastFill = now;
}

size_t pacerAllowance(Pacer& pacer, double now) {
  if (!pacer.on) return std::numeric_limits<size_t>::max();
  if (now > pacer.lastFill) {
    pacer.tokens = std::min(pacer.burst, pacer.tokens + (now - pacer.lastFill) * pacer.rate);
    pacer.lastFill = now;
  }
  return pacer.tokens >= 1 ? static_cast<size_t>(pacer.tokens) : 0;
}

void pacerTake(Pacer& pacer, size_t bytes) {
  if (pacer.on) pacer.tokens -= static_cast<double>(bytes);
}

double pacerWait(const Pacer& pacer) {
  if (!pacer.on || pacer.tokens >= 1) return 0;
  return (1 - pacer.tokens) / pacer.rate;
}

}  // namespace Modem
