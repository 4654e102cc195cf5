// Reading recorded sound back: where it sounds, at what pitch, and how
// strong a given frequency is in it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace WaveAnalysis {

inline std::vector<float> readS16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    int16_t s;
    std::memcpy(&s, &bytes[2 * i], 2);
    samples[i] = s / 32768.0f;
  }
  return samples;
}

struct Span {
  size_t begin, end;  // samples [begin, end)
  double seconds(int rate) const { return double(end - begin) / rate; }
};

// Stretches where the signal is above `threshold`, joining stretches less
// than `joinGap` samples apart (a square wave dips through zero at each edge).
inline std::vector<Span> soundingSpans(const std::vector<float>& s, float threshold,
                                       size_t joinGap) {
  std::vector<Span> spans;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) <= threshold) continue;
    if (!spans.empty() && i - spans.back().end < joinGap) {
      spans.back().end = i + 1;
    } else {
      spans.push_back({i, i + 1});
    }
  }
  return spans;
}

// The pitch from the upward zero crossings inside the span.
inline double pitch(const std::vector<float>& s, Span span, int rate) {
  std::vector<double> crossings;
  for (size_t i = span.begin + 1; i < span.end; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      crossings.push_back(double(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
    }
  }
  if (crossings.size() < 2) return 0;
  return rate * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

// The amplitude of one frequency (Goertzel), relative to a full-scale sine.
inline double amplitudeAt(const std::vector<float>& s, Span span, double hertz, int rate) {
  double w = 2 * std::numbers::pi * hertz / rate, coeff = 2 * std::cos(w);
  double a = 0, b = 0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double c = s[i] + coeff * a - b;
    b = a;
    a = c;
  }
  double power = a * a + b * b - coeff * a * b;
  return 2 * std::sqrt(std::max(power, 0.0)) / double(span.end - span.begin);
}

}  // namespace WaveAnalysis
