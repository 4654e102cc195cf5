// The Linux host's speaker: the shared note queue on the monotonic clock,
// played through the sound device when there is one. Without one the same
// waits happen, so the program's timing does not change; keys typed
// meanwhile wait in the terminal for the next poll.
#include "host/audio/linux_speaker.h"

#include <errno.h>
#include <time.h>

#include "host/audio/audio_output.h"
#include "host/linux/monotonic.h"
#include "host/music/note_queue.h"
#include "host/speaker.h"

namespace LinuxSpeaker {

namespace {

void sleepUntil(int64_t until) {
  timespec at{static_cast<time_t>(until / 1000000), static_cast<long>(until % 1000000) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

Wait installedWait = nullptr;

void waitUntil(int64_t until) { (installedWait ? installedWait : sleepUntil)(until); }

void toDevice(const Music::Note& note, int64_t) { AudioOutput::queue(note); }

// The device pulls 10 ms at a time and a sound server buffers a little
// more; handing the next note on 50 ms early keeps a tune seamless.
constexpr NoteQueue::Output kSpeaker{nowMicros, waitUntil, toDevice, 50000};

}  // namespace

int64_t nowMicros() { return monotonicMicros(); }

void setWait(Wait wait) { installedWait = wait; }

}  // namespace LinuxSpeaker

namespace Speaker {

void beep() { NoteQueue::beep(LinuxSpeaker::kSpeaker); }

void tone(double hertz, double ticks) { NoteQueue::tone(hertz, ticks, LinuxSpeaker::kSpeaker); }

void playTune(const Text& tune) { NoteQueue::playTune(tune, LinuxSpeaker::kSpeaker); }

}  // namespace Speaker
