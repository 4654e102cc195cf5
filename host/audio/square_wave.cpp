#include "host/audio/square_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SquareWave {

namespace {

// The correction that rounds a unit step at phase 0 over one sample each side.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

float next(Voice& voice, double hertz, int sampleRate) {
  if (hertz > 0) voice.hertz = hertz;
  double step = 1.0 / (kFadeSeconds * sampleRate);
  voice.gain = hertz > 0 ? std::min(1.0, voice.gain + step) : std::max(0.0, voice.gain - step);
  if (voice.gain == 0) {
    voice.phase = 0;
    return 0;
  }
  double dt = voice.hertz / sampleRate;
  double value = 0;
  if (dt < 0.25) {
    value = voice.phase < 0.5 ? 1 : -1;
    value += polyBlep(voice.phase, dt);
    value -= polyBlep(std::fmod(voice.phase + 0.5, 1.0), dt);
  } else if (dt < 0.5) {
    // Above a quarter of the rate only the fundamental is below half of it.
    value = 4 / std::numbers::pi * std::sin(2 * std::numbers::pi * voice.phase);
  }
  voice.phase += dt;
  voice.phase -= std::floor(voice.phase);
  return static_cast<float>(value * kAmplitude * voice.gain);
}

}  // namespace SquareWave
