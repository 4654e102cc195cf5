// The speaker's voice as a stream of samples: notes go in one after another
// and come out back to back as the square wave at kSampleRate, however the
// device pulls them. Lengths are cut from a running total of time, so
// rounding to whole samples never adds up over a long tune.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "host/audio/square_wave.h"
#include "music/music_note.h"

class ToneStream {
 public:
  static constexpr int kSampleRate = 48000;

  // Plays the note after those already given.
  void add(const Music::Note& note);
  // The next `count` samples; silence once everything given has sounded.
  void render(int16_t* out, size_t count);
  // Drops what has not sounded yet; the note sounding fades out.
  void silence();
  // Nothing left to sound and the last fade is over.
  bool quiet() const;
  // As new: no notes, the voice at rest, the running total at zero.
  void reset();

 private:
  struct Segment {
    double hertz;  // 0: silence
    int64_t samples;
  };
  void give(double hertz, double seconds);

  std::deque<Segment> segments_;
  SquareWave::Voice voice_;
  double givenSeconds_ = 0;
  int64_t givenSamples_ = 0;
};
