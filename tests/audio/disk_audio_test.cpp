// The Linux speaker end to end: SDL's disk driver writes what the device
// would play into a file, which is read back for pitch and length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio/audio_output.h"
#include "host/host_error.h"
#include "host/music/note_queue.h"
#include "host/speaker.h"
#include "wave_analysis.h"

namespace {

using WaveAnalysis::Span;
constexpr int kRate = AudioOutput::kSampleRate;
constexpr float kThreshold = 0.02f;
constexpr size_t kJoinGap = kRate / 1000;  // 1 ms

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/orvane-audio-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
    AudioOutput::close();
    NoteQueue::reset();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    if (!AudioOutput::ready() || std::strcmp(AudioOutput::driver(), "disk") != 0) {
      GTEST_SKIP() << "this SDL has no disk audio driver";
    }
  }
  void TearDown() override {
    AudioOutput::close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
  }
  // Closes the device and reads back everything it played.
  std::vector<float> recorded() {
    AudioOutput::close();
    return WaveAnalysis::readS16(path_);
  }

  std::string path_;
};

void expectSpan(const std::vector<float>& s, Span span, double hertz, double ms) {
  EXPECT_NEAR(WaveAnalysis::pitch(s, span, kRate), hertz, hertz * 0.005);
  // The 2 ms fade-out runs past the end of the tone.
  EXPECT_NEAR(span.seconds(kRate) * 1000, ms + 1, 2);
}

TEST_F(DiskAudio, BellIs3140HertzFor69Milliseconds) {
  Speaker::tone(3140, 1.25);
  std::vector<float> s = recorded();
  std::vector<Span> spans = WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap);
  ASSERT_EQ(spans.size(), 1u);
  expectSpan(s, spans[0], 3140, 68.7);
}

TEST_F(DiskAudio, BeepIs800HertzForAQuarterSecond) {
  Speaker::beep();
  std::vector<float> s = recorded();
  std::vector<Span> spans = WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap);
  ASSERT_EQ(spans.size(), 1u);
  expectSpan(s, spans[0], 800, 250);
}

TEST_F(DiskAudio, TuneSoundsNoteByNoteInTime) {
  Speaker::playTune("T240 L8 O3 C E G");  // 125 ms each, sounding 7/8
  std::vector<float> s = recorded();
  std::vector<Span> spans = WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap);
  ASSERT_EQ(spans.size(), 3u);
  const double hertz[] = {261.6, 329.6, 392.0};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectSpan(s, spans[i], hertz[i], 109.4);
    if (i > 0) {
      EXPECT_NEAR(double(spans[i].begin - spans[i - 1].begin) / kRate * 1000, 125, 1);
    }
  }
}

TEST_F(DiskAudio, LegatoNotesRunTogetherWithoutAGap) {
  Speaker::playTune("ML T240 L8 O3 C D");
  std::vector<float> s = recorded();
  std::vector<Span> spans = WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].seconds(kRate) * 1000, 251, 2);
  size_t middle = spans[0].begin + kRate / 8;
  EXPECT_NEAR(WaveAnalysis::pitch(s, {spans[0].begin, middle}, kRate), 261.6, 1.5);
  EXPECT_NEAR(WaveAnalysis::pitch(s, {middle, spans[0].end}, kRate), 293.7, 1.5);
}

TEST_F(DiskAudio, BackgroundTuneReturnsAtOnceAndAToneFollowsIt) {
  auto start = std::chrono::steady_clock::now();
  Speaker::playTune("MB T120 L8 O4 C E");  // 2 x 250 ms
  EXPECT_LT(seconds(start), 0.2);
  Speaker::tone(1000, 0.2 * 18.2);
  EXPECT_GE(seconds(start), 0.7);
  std::vector<float> s = recorded();
  std::vector<Span> spans = WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap);
  ASSERT_EQ(spans.size(), 3u);
  expectSpan(s, spans[0], 523.3, 218.75);
  expectSpan(s, spans[1], 659.3, 218.75);
  expectSpan(s, spans[2], 1000, 200);
  EXPECT_NEAR(double(spans[2].begin - spans[0].begin) / kRate, 0.5, 0.002);
}

TEST_F(DiskAudio, FaultyTuneSoundsThePartBeforeTheFault) {
  int error = 0;
  try {
    Speaker::playTune("T240 L8 C D X E");
  } catch (const HostError& e) {
    error = e.number;
  }
  EXPECT_EQ(error, 5);
  std::vector<float> s = recorded();
  EXPECT_EQ(WaveAnalysis::soundingSpans(s, kThreshold, kJoinGap).size(), 2u);
}

TEST(NoAudioDevice, SpeakerIsSilentButKeepsTime) {
  AudioOutput::close();
  NoteQueue::reset();
  setenv("SDL_AUDIODRIVER", "orvane-no-such-driver", 1);
  EXPECT_FALSE(AudioOutput::ready());
  EXPECT_STREQ(AudioOutput::driver(), "");
  auto start = std::chrono::steady_clock::now();
  Speaker::playTune("T240 L8 C D");
  EXPECT_GE(seconds(start), 0.25);
  start = std::chrono::steady_clock::now();
  Speaker::tone(440, 1.82);
  EXPECT_GE(seconds(start), 0.1);
  int error = 0;
  try {
    Speaker::playTune("C Q");
  } catch (const HostError& e) {
    error = e.number;
  }
  EXPECT_EQ(error, 5);
  AudioOutput::close();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
