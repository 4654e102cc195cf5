// The speaker. Implemented by each host.
#pragma once
#include "host/text.h"

namespace Speaker {
// 800 Hz for a quarter second.
void beep();
// hertz, duration in clock ticks of 1/18.2 s; returns when sounded.
void tone(double hertz, double ticks);
// The music macro language; returns when sounded, or at once after MB.
// A malformed tune raises 5 at the fault, after the part before it has played.
void playTune(const Text& tune);
}  // namespace Speaker
