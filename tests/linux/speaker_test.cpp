// The Linux speaker on a machine without the sound library: it keeps the
// music's time, a key from the terminal stops a tune that holds the program
// (and stays to be read), and a faulty tune still raises IllegalFunctionCall.
#include "host/speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "host/audio/audio_output.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "music/note_queue.h"
#include "runtime/host_error.h"

namespace {

class LinuxSpeaker : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioOutput::close();
    AudioOutput::setLibraryName("liborvane-no-such-library.so.0");
    NoteQueue::reset();
    ASSERT_EQ(pipe(keys_), 0);
    TerminalInput::setFd(keys_[0], false);
  }
  void TearDown() override {
    TerminalInput::setFd(-1, false);
    ::close(keys_[0]);
    ::close(keys_[1]);
    NoteQueue::reset();
    AudioOutput::close();
    AudioOutput::setLibraryName("libSDL2-2.0.so.0");
  }
  void type(const char* bytes) { ASSERT_GT(write(keys_[1], bytes, strlen(bytes)), 0); }
  int keys_[2] = {-1, -1};
};

TEST_F(LinuxSpeaker, SilentItKeepsTheTime) {
  int64_t start = monotonicMicros();
  Speaker::playTune("T240 L8 C D");
  EXPECT_GE(monotonicMicros() - start, 250000);
  start = monotonicMicros();
  Speaker::tone(440, 1.82);
  EXPECT_GE(monotonicMicros() - start, 100000);
  EXPECT_THROW(Speaker::playTune("C Q"), HostError);
}

TEST_F(LinuxSpeaker, AKeyStopsATuneAndStaysToBeRead) {
  // A minute of music, and a key typed before it came (the system tests
  // press one while the tune plays).
  type("a");
  Speaker::playTune("T32 L1 CCCCCCCC");
  EXPECT_EQ(NoteQueue::waiting(monotonicMicros()), 0u);  // silenced, not played out
  auto key = TerminalInput::decoder().take();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ch, 'a');
}

TEST_F(LinuxSpeaker, AKeyDoesNotCutTheBell) {
  type("b");
  const int64_t start = monotonicMicros();
  Speaker::tone(800, 1.82);
  EXPECT_GE(monotonicMicros() - start, 100000);
  Speaker::playTune("MB C");  // background: returns at once, plays on
  EXPECT_EQ(NoteQueue::waiting(monotonicMicros()), 1u);
}

}  // namespace
