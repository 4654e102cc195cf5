// The Linux host's speaker: the shared note queue on the monotonic clock,
// played through the sound device when there is one. Without one the same
// waits happen, so the program's timing does not change.
#include "host/speaker.h"

#include "host/audio/audio_output.h"
#include "host/linux/monotonic.h"
#include "host/linux/speaker_wait.h"
#include "music/note_queue.h"

namespace {

void toDevice(const Music::Note& note, int64_t) { AudioOutput::queue(note); }
void silence(int64_t) { AudioOutput::silence(); }

constexpr NoteQueue::Output kSpeaker{monotonicMicros, SpeakerWait::until, toDevice, silence};

}  // namespace

namespace Speaker {

void beep() { NoteQueue::beep(kSpeaker); }

void tone(double hertz, double ticks) { NoteQueue::tone(hertz, ticks, kSpeaker); }

void playTune(const Text& tune) { NoteQueue::playTune(tune, kSpeaker); }

}  // namespace Speaker
