// The sound device end to end: SDL's disk driver writes what the device would
// play into a file, which is read back for pitch and length. Without the
// sound library the device is silent and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio/audio_output.h"
#include "wave_analysis.h"

namespace {

using WaveAnalysis::Span;
constexpr int kRate = AudioOutput::kSampleRate;

Music::Note note(double hertz, double sound, double silent = 0) {
  Music::Note n;
  n.hertz = hertz;
  n.soundSeconds = sound;
  n.silentSeconds = silent;
  return n;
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
  // Waits until the device has played all it was given, then closes it.
  std::vector<float> played() {
    while (AudioOutput::sounding()) usleep(5000);
    AudioOutput::close();
    return WaveAnalysis::readS16(path_);
  }
  std::string path_;
};

TEST_F(DiskAudio, TheDevicePlaysTheNotesItIsGiven) {
  AudioOutput::queue(note(3140, 1.25 / 18.2, 0.05));
  AudioOutput::queue(note(800, 0.25));
  const std::vector<float> s = played();
  const std::vector<Span> spans = WaveAnalysis::soundingSpans(s, 0.02f, kRate / 1000);
  ASSERT_EQ(spans.size(), 2u);
  const double hertz[] = {3140, 800}, ms[] = {68.7, 250};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(WaveAnalysis::pitch(s, spans[i], kRate), hertz[i], hertz[i] * 0.005);
    EXPECT_NEAR(spans[i].seconds(kRate) * 1000, ms[i] + 1, 2);
  }
}

TEST_F(DiskAudio, SilenceDropsWhatHasNotSounded) {
  AudioOutput::queue(note(440, 30));  // far longer than the test
  AudioOutput::silence();
  AudioOutput::queue(note(1000, 0.1));
  const std::vector<float> s = played();
  const std::vector<Span> spans = WaveAnalysis::soundingSpans(s, 0.02f, kRate / 1000);
  ASSERT_FALSE(spans.empty());
  EXPECT_NEAR(WaveAnalysis::pitch(s, spans.back(), kRate), 1000, 5);
  EXPECT_LT(s.size(), size_t(10 * kRate));  // the 30 s note did not play out
}

TEST(NoSoundLibrary, TheDeviceIsSilent) {
  AudioOutput::close();
  AudioOutput::setLibraryName("liborvane-no-such-library.so.0");
  EXPECT_FALSE(AudioOutput::ready());
  EXPECT_STREQ(AudioOutput::driver(), "");
  AudioOutput::queue(note(440, 0.1));  // nothing to play it on, and no harm
  AudioOutput::silence();
  AudioOutput::close();
  AudioOutput::setLibraryName("libSDL2-2.0.so.0");
}

}  // namespace
