// The Linux speaker's wait: the host's own wait is used while sound plays,
// and what it throws ends the playing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/audio/audio_output.h"
#include "host/audio/linux_speaker.h"
#include "host/music/note_queue.h"
#include "host/speaker.h"

namespace {

std::vector<int64_t> waitedUntil;

struct Ended {};

class SpeakerWait : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioOutput::close();
    NoteQueue::reset();
    setenv("SDL_AUDIODRIVER", "orvane-no-such-driver", 1);  // silent: only the timing counts
    waitedUntil.clear();
  }
  void TearDown() override {
    LinuxSpeaker::setWait(nullptr);
    AudioOutput::close();
    NoteQueue::reset();
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(SpeakerWait, TheInstalledWaitIsUsedForEachForegroundNote) {
  LinuxSpeaker::setWait([](int64_t until) {
    waitedUntil.push_back(until);
    while (LinuxSpeaker::nowMicros() < until) {
    }
  });
  int64_t start = LinuxSpeaker::nowMicros();
  Speaker::playTune("T255 L64 C D");  // 14.7 ms each
  ASSERT_EQ(waitedUntil.size(), 2u);
  // The first note is handed on 50 ms early, the last waited for to its end.
  EXPECT_NEAR(double(waitedUntil[0] - start), 14706 - 50000, 2000);
  EXPECT_NEAR(double(waitedUntil[1] - start), 2 * 14706, 2000);
  EXPECT_GE(LinuxSpeaker::nowMicros(), waitedUntil[1]);
}

TEST_F(SpeakerWait, WhatTheWaitThrowsEndsTheTune) {
  LinuxSpeaker::setWait([](int64_t until) {
    waitedUntil.push_back(until);
    throw Ended{};
  });
  EXPECT_THROW(Speaker::playTune("T32 L1 C D E"), Ended);
  EXPECT_EQ(waitedUntil.size(), 1u);
  EXPECT_THROW(Speaker::tone(440, 18.2 * 60), Ended);
  LinuxSpeaker::setWait(nullptr);
  NoteQueue::reset();
  int64_t start = LinuxSpeaker::nowMicros();
  Speaker::tone(440, 0.91);  // 50 ms of plain sleep
  EXPECT_GE(LinuxSpeaker::nowMicros() - start, 50000);
}

}  // namespace
