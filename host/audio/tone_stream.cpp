/*
 * Notes become runs of samples at one pitch, which render() uses up from the front and feeds to
 * the square-wave voice. Nothing here locks, so callers on different threads must keep their calls
 * apart.
 */
#include "host/audio/tone_stream.h"

#include <cmath>

void ToneStream::give(double hertz, double seconds) {
  if (seconds <= 0) return;
  givenSeconds_ += seconds;
  // Rounding the running total keeps errors from adding up: three lengths of 10.4 samples become
  // 10, 11 and 10.
  const int64_t total = std::llround(givenSeconds_ * kSampleRate);
  const int64_t samples = total - givenSamples_;
  givenSamples_ = total;
  if (samples <= 0) return;
  if (!segments_.empty() && segments_.back().hertz == hertz) {
    segments_.back().samples += samples;
  } else {
    segments_.push_back({hertz, samples});
  }
}

void ToneStream::add(const Music::Note& note) {
  give(note.hertz, note.soundSeconds);
  give(0, note.silentSeconds);
}

void ToneStream::render(int16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    while (!segments_.empty() && segments_.front().samples == 0) segments_.pop_front();
    // With nothing queued the voice still runs at pitch 0, which lets the last note fade.
    double hertz = 0;
    if (!segments_.empty()) {
      hertz = segments_.front().hertz;
      --segments_.front().samples;
    }
    out[i] =
        static_cast<int16_t>(std::lround(SquareWave::next(voice_, hertz, kSampleRate) * 32767));
  }
}

void ToneStream::silence() {
  // The voice is left as it is, so the sounding note can fade; reset() cuts it off.
  segments_.clear();
  // Later notes start from now: the time already given but not played is gone.
  givenSeconds_ = 0;
  givenSamples_ = 0;
}

bool ToneStream::quiet() const { return segments_.empty() && voice_.gain == 0; }

void ToneStream::reset() {
  silence();
  voice_ = {};
}
