// The simulated speaker records what it is asked to sound and plays it on
// the shared note queue in virtual time: foreground sound takes its time,
// background notes queue behind each other (and wait for room past 32).
#include <cmath>

#include "host/host_error.h"
#include "host/music/note_queue.h"
#include "host/sim/sim_state.h"
#include "host/speaker.h"

namespace Sim {

const std::vector<NoteRecord>& notes() { return state().notes; }

namespace {

NoteQueue::Micros virtualNow() { return state().now; }

void recordNote(const Music::Note& note, NoteQueue::Micros at) {
  state().notes.push_back({at, note.hertz, std::llround(note.soundSeconds * 1e6),
                           std::llround(note.silentSeconds * 1e6), note.background});
}

// Waiting moves virtual time on, delivering line bytes that arrive meanwhile.
constexpr NoteQueue::Output kVirtualSpeaker{virtualNow, moveTo, recordNote, 0};

}  // namespace

void resetSpeaker() { NoteQueue::reset(); }

}  // namespace Sim

namespace Speaker {

void beep() {
  Sim::State& s = Sim::state();
  ++s.beeps;
  s.tones.push_back({s.now, 800.0, 0.25 * 18.2});
  NoteQueue::beep(Sim::kVirtualSpeaker);
}

void tone(double hertz, double ticks) {
  Sim::State& s = Sim::state();
  s.tones.push_back({s.now, hertz, ticks});
  NoteQueue::tone(hertz, ticks, Sim::kVirtualSpeaker);
}

void playTune(const Text& tune) {
  Sim::State& s = Sim::state();
  s.tunes.push_back({s.now, tune});
  if (int number = s.failTune) {
    s.failTune = 0;
    raiseHostError(number);
  }
  NoteQueue::playTune(tune, Sim::kVirtualSpeaker);
}

}  // namespace Speaker
