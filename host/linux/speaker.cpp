// The Linux host's speaker: the shared note queue on the monotonic clock,
// played through the sound device when there is one. Without one the same
// waits happen, so the program's timing does not change.
#include "host/speaker.h"

#include <algorithm>

#include "host/audio/audio_output.h"
#include "host/linux/front_end.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "music/note_queue.h"

namespace {

void toDevice(const Music::Note& note, int64_t) { AudioOutput::queue(note); }
void silence(int64_t) { AudioOutput::silence(); }

// While sound holds the program the screen goes on being drawn and an ending
// signal is noticed (Termination::check throws out of the speaker call). A
// wait a key may stop (`keyStops`) returns false as soon as one is waiting,
// or the terminal has gone; the key stays for the program's next poll.
bool waitUntil(int64_t at, bool keyStops) {
  FrontEnd::refresh();
  for (;;) {
    Termination::check();
    if (keyStops) {
      TerminalInput::pump(true);
      if (TerminalInput::decoder().hasKey() || TerminalInput::hungUp()) return false;
    }
    const int64_t left = at - monotonicMicros();
    if (left <= 0) return true;
    FrontEnd::refreshIfDue();
    TerminalInput::wait(std::min<int64_t>(left, FrontEnd::kRefreshInterval));
  }
}

constexpr NoteQueue::Output kSpeaker{monotonicMicros, waitUntil, toDevice, silence};

}  // namespace

namespace Speaker {

void beep() { NoteQueue::beep(kSpeaker); }

void tone(double hertz, double ticks) { NoteQueue::tone(hertz, ticks, kSpeaker); }

void playTune(const Text& tune) { NoteQueue::playTune(tune, kSpeaker); }

}  // namespace Speaker
