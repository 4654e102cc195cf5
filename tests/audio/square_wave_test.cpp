// The speaker's voice on its own: pitch, band-limiting and the fades.
#include "host/audio/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wave_analysis.h"

namespace {

constexpr int kRate = 48000;

std::vector<float> render(double hertz, double seconds, SquareWave::Voice& voice) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (float& s : out) s = SquareWave::next(voice, hertz, kRate);
  return out;
}

// A square wave without band-limiting, for comparison.
std::vector<float> naiveSquare(double hertz, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) {
    double phase = std::fmod(i * hertz / kRate, 1.0);
    out[i] = static_cast<float>(SquareWave::kAmplitude * (phase < 0.5 ? 1 : -1));
  }
  return out;
}

TEST(SquareWave, SoundsAtItsPitch) {
  for (double hertz : {32.7, 440.0, 800.0, 3140.0, 3951.1, 15000.0}) {
    SquareWave::Voice voice;
    std::vector<float> s = render(hertz, 0.5, voice);
    WaveAnalysis::Span all{0, s.size()};
    EXPECT_NEAR(WaveAnalysis::pitch(s, all, kRate), hertz, hertz * 0.002) << hertz;
    EXPECT_NEAR(WaveAnalysis::amplitudeAt(s, all, hertz, kRate),
                4 / std::numbers::pi * SquareWave::kAmplitude, 0.02)
        << hertz;
  }
}

TEST(SquareWave, HighNotesDoNotAlias) {
  // The top note's 9th, 11th and 13th harmonics lie above 48 kHz and fold
  // back into the audible band; a plain square wave has them at -19 to -22 dB.
  const double hertz = 3951.1;
  SquareWave::Voice voice;
  std::vector<float> smooth = render(hertz, 1.0, voice);
  std::vector<float> naive = naiveSquare(hertz, 1.0);
  WaveAnalysis::Span all{0, smooth.size()};
  double fundamental = WaveAnalysis::amplitudeAt(smooth, all, hertz, kRate);
  for (int harmonic : {9, 11, 13}) {
    double alias = std::fabs(harmonic * hertz - kRate);
    double ours =
        20 * std::log10(WaveAnalysis::amplitudeAt(smooth, all, alias, kRate) / fundamental);
    double plain =
        20 * std::log10(WaveAnalysis::amplitudeAt(naive, all, alias, kRate) / fundamental);
    EXPECT_LT(ours, -35) << "harmonic " << harmonic << " folded to " << alias << " Hz";
    EXPECT_LT(ours, plain - 15) << "harmonic " << harmonic;
  }
}

TEST(SquareWave, FadesInAndOutOverTwoMilliseconds) {
  SquareWave::Voice voice;
  std::vector<float> s = render(440, 0.05, voice);
  EXPECT_LT(std::fabs(s[0]), 0.01);
  EXPECT_NEAR(voice.gain, 1.0, 1e-12);
  float peak = 0;
  for (size_t i = 0; i < 48; ++i) peak = std::max(peak, std::fabs(s[i]));  // first 1 ms
  EXPECT_LT(peak, SquareWave::kAmplitude * 0.6);

  std::vector<float> tail = render(0, 0.01, voice);
  const size_t fade = static_cast<size_t>(SquareWave::kFadeSeconds * kRate);
  float early = 0;
  for (size_t i = 0; i < 24; ++i) early = std::max(early, std::fabs(tail[i]));
  EXPECT_GT(early, 0.15);  // still sounding: it fades, it does not cut
  for (size_t i = fade; i < tail.size(); ++i) ASSERT_EQ(tail[i], 0.0f) << i;
  EXPECT_EQ(voice.phase, 0.0);  // the next note starts its wave afresh
}

TEST(SquareWave, FollowingNotesKeepTheWaveGoing) {
  SquareWave::Voice voice;
  render(440, 0.05, voice);
  std::vector<float> next = render(660, 0.05, voice);
  for (float s : next) ASSERT_NEAR(std::fabs(s), SquareWave::kAmplitude, SquareWave::kAmplitude);
  EXPECT_NEAR(voice.gain, 1.0, 1e-12);  // no dip between the notes
  WaveAnalysis::Span all{0, next.size()};
  EXPECT_NEAR(WaveAnalysis::pitch(next, all, kRate), 660, 2);
}

TEST(SquareWave, PitchesAboveHalfTheRateAreSilent) {
  SquareWave::Voice voice;
  for (float s : render(30000, 0.01, voice)) ASSERT_EQ(s, 0.0f);
}

}  // namespace
