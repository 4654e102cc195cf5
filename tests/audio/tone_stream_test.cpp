// What the speaker sounds, measured in samples: the shared note queue hands
// notes to the tone stream as the Linux speaker does, and the stream is
// rendered on a clock that is the count of samples played, as a device plays
// them. Pitches, lengths and onsets are read back from the samples.
#include "host/audio/tone_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "music/note_queue.h"
#include "runtime/host_error.h"
#include "wave_analysis.h"

namespace {

using WaveAnalysis::Span;
constexpr int kRate = ToneStream::kSampleRate;

// The device: time is what it has played.
ToneStream stream;
std::vector<float> played;
NoteQueue::Micros keyAt = -1;

NoteQueue::Micros playedMicros() { return NoteQueue::Micros(played.size()) * 1000000 / kRate; }

void playUntil(NoteQueue::Micros at) {
  int16_t sample;
  while (playedMicros() < at) {
    stream.render(&sample, 1);
    played.push_back(sample / 32768.0f);
  }
}

constexpr NoteQueue::Output kDevice{
    playedMicros,
    [](NoteQueue::Micros at, bool keyStops) {
      if (keyStops && keyAt >= 0 && keyAt < at) {
        playUntil(keyAt);
        return false;
      }
      playUntil(at);
      return true;
    },
    [](const Music::Note& note, NoteQueue::Micros) { stream.add(note); },
    [](NoteQueue::Micros) { stream.silence(); }};

struct Heard {
  double hertz;
  double ms;       // how long it sounds
  double startMs;  // after the first sound's start
};

struct Case {
  const char* what;
  std::function<void()> play;
  std::vector<Heard> heard;
};

TEST(ToneStream, NotesSoundAtTheirPitchesForTheirLengthsAtTheirTimes) {
  const Case cases[] = {
      {"the bell", [] { NoteQueue::tone(3140, 1.25, kDevice); }, {{3140, 68.7, 0}}},
      {"a beep", [] { NoteQueue::beep(kDevice); }, {{800, 250, 0}}},
      {"a tune, 125 ms a note sounding 7/8",
       [] { NoteQueue::playTune("T240 L8 O3 C E G", kDevice); },
       {{261.6, 109.4, 0}, {329.6, 109.4, 125}, {392.0, 109.4, 250}}},
      {"a background tune, then the bell behind it",
       [] {
         NoteQueue::playTune("MB T120 L8 O4 C E", kDevice);
         NoteQueue::tone(1000, 0.2 * 18.2, kDevice);
       },
       {{523.3, 218.75, 0}, {659.3, 218.75, 250}, {1000, 200, 500}}},
      {"the part of a faulty tune before the fault",
       [] {
         try {
           NoteQueue::playTune("T240 L8 C D X E", kDevice);
         } catch (const HostError&) {
         }
       },
       {{523.3, 109.4, 0}, {587.3, 109.4, 125}}},
      {"a tune a key stops in its second note",
       [] {
         keyAt = 150000;
         NoteQueue::playTune("T240 L8 O3 C E G", kDevice);
         keyAt = -1;
       },
       {{261.6, 109.4, 0}, {329.6, 25, 125}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteQueue::reset();
    stream.reset();
    played.clear();
    c.play();
    playUntil(playedMicros() + 100000);  // the last fade and some quiet
    const std::vector<Span> spans = WaveAnalysis::soundingSpans(played, 0.02f, kRate / 1000);
    ASSERT_EQ(spans.size(), c.heard.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(WaveAnalysis::pitch(played, spans[i], kRate), c.heard[i].hertz,
                  c.heard[i].hertz * 0.005);
      // The 2 ms fade-out runs past the end of the tone.
      EXPECT_NEAR(spans[i].seconds(kRate) * 1000, c.heard[i].ms + 1, 1.5);
      // Every note fades in alike, so onsets compare to a sample.
      EXPECT_NEAR(double(spans[i].begin - spans[0].begin) * 1000 / kRate, c.heard[i].startMs,
                  1000.0 / kRate);
    }
  }
}

TEST(ToneStream, LegatoNotesRunTogetherWithoutAGap) {
  NoteQueue::reset();
  stream.reset();
  played.clear();
  NoteQueue::playTune("ML T240 L8 O3 C D", kDevice);
  playUntil(playedMicros() + 100000);
  const std::vector<Span> spans = WaveAnalysis::soundingSpans(played, 0.02f, kRate / 1000);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].seconds(kRate) * 1000, 251, 1.5);
  const size_t middle = spans[0].begin + kRate / 8;
  EXPECT_NEAR(WaveAnalysis::pitch(played, {spans[0].begin, middle}, kRate), 261.6, 1.5);
  EXPECT_NEAR(WaveAnalysis::pitch(played, {middle, spans[0].end}, kRate), 293.7, 1.5);
}

}  // namespace
