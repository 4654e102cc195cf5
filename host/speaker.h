// The speaker. Implemented by each host: host/linux/speaker.cpp (SDL2 audio,
// host/audio/), host/sim/sim_speaker.cpp (recorded sounds) and
// host/headless/ (silent).
#pragma once
#include "runtime/text.h"

namespace Speaker {
// 800 Hz for a quarter second.
void beep();
// hertz, duration in clock ticks of 1/18.2 s; returns when sounded.
void tone(double hertz, double ticks);
// The music macro language; returns when sounded, or at once after MB.
// A malformed tune raises IllegalFunctionCall at the fault, after the part before it has played.
void playTune(const Text& tune);
}  // namespace Speaker
