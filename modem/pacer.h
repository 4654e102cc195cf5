// Pacing received bytes at the line speed: a token bucket filled at
// lineSpeed / 10 bytes per second (start, 8 data bits and stop on a line).
#pragma once
#include <cstddef>

namespace Modem {

struct Pacer {
  bool on = false;
  double rate = 240;  // bytes per second
  double burst = 16;  // the most that may go at once
  double tokens = 0;
  double lastFill = 0;
};

void startPacer(Pacer& pacer, bool on, int lineSpeed, double now);
// How many bytes may be taken now (unbounded when pacing is off).
size_t pacerAllowance(Pacer& pacer, double now);
void pacerTake(Pacer& pacer, size_t bytes);
// Seconds until a byte may be taken again; 0 when one may be taken now.
double pacerWait(const Pacer& pacer);

}  // namespace Modem
