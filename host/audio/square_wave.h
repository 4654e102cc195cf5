// The speaker's voice: a square wave with its edges band-limited (PolyBLEP),
// so high notes do not alias, and a 2 ms fade in and out so notes starting
// from or ending in silence do not click. Between notes that follow each
// other the wave runs on with its phase, changing only its pitch.
#pragma once

namespace SquareWave {

struct Voice {
  double phase = 0;  // 0..1 through the period
  double hertz = 0;  // the pitch sounding or fading out
  double gain = 0;   // the fade, 0..1
};

constexpr double kAmplitude = 0.25;  // of full scale
constexpr double kFadeSeconds = 0.002;

// The next sample (-1..1) at `sampleRate`; hertz 0 means silence (after the
// fade). Pitches the rate cannot carry as a square sound as a sine below
// half the rate and not at all above it.
float next(Voice& voice, double hertz, int sampleRate);

}  // namespace SquareWave
