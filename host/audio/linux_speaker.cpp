// The Linux host's speaker: the shared note queue on the steady clock, played
// through the sound device when there is one. Without one the same waits
// happen, so the program's timing does not change; keys typed meanwhile wait
// in the terminal for the next poll.
#include <chrono>
#include <thread>

#include "host/audio/audio_output.h"
#include "host/music/note_queue.h"
#include "host/speaker.h"

namespace {

using NoteQueue::Micros;
using std::chrono::steady_clock;

Micros steadyNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             steady_clock::now().time_since_epoch())
      .count();
}

void sleepUntil(Micros at) {
  std::this_thread::sleep_until(steady_clock::time_point(std::chrono::microseconds(at)));
}

void toDevice(const Music::Note& note, Micros) { AudioOutput::queue(note); }

// The device pulls 10 ms at a time and the sound server buffers a little
// more; handing the next note on 50 ms early keeps a tune seamless.
constexpr NoteQueue::Output kSpeaker{steadyNow, sleepUntil, toDevice, 50000};

}  // namespace

namespace Speaker {

void beep() { NoteQueue::beep(kSpeaker); }

void tone(double hertz, double ticks) { NoteQueue::tone(hertz, ticks, kSpeaker); }

void playTune(const Text& tune) { NoteQueue::playTune(tune, kSpeaker); }

}  // namespace Speaker
