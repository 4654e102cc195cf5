// The simulated speaker records what it is asked to sound and plays it on
// the shared note queue in virtual time: foreground sound takes its time,
// background notes queue behind each other (and wait for room past 32).
#include "host/host_error.h"
#include "host/sim/sim_state.h"
#include "host/speaker.h"

#ifdef ORVANE_HAVE_MUSIC
#include <cmath>

#include "host/music/note_queue.h"
#endif

namespace Sim {

const std::vector<NoteRecord>& notes() { return state().notes; }

#ifdef ORVANE_HAVE_MUSIC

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

#else

void resetSpeaker() {}

#endif

}  // namespace Sim

namespace Speaker {

void beep() {
  Sim::State& s = Sim::state();
  ++s.beeps;
  s.tones.push_back({s.now, 800.0, 0.25 * 18.2});
#ifdef ORVANE_HAVE_MUSIC
  NoteQueue::beep(Sim::kVirtualSpeaker);
#else
  s.notes.push_back({s.now, 800.0, Sim::kSecond / 4, 0, false});
  Sim::moveTo(s.now + Sim::kSecond / 4);
#endif
}

void tone(double hertz, double ticks) {
  Sim::State& s = Sim::state();
  s.tones.push_back({s.now, hertz, ticks});
#ifdef ORVANE_HAVE_MUSIC
  NoteQueue::tone(hertz, ticks, Sim::kVirtualSpeaker);
#else
  s.notes.push_back({s.now, hertz, Sim::ticks(ticks), 0, false});
  Sim::moveTo(s.now + Sim::ticks(ticks));
#endif
}

void playTune(const Text& tune) {
  Sim::State& s = Sim::state();
  s.tunes.push_back({s.now, tune});
  if (int number = s.failTune) {
    s.failTune = 0;
    throw HostError{number};
  }
#ifdef ORVANE_HAVE_MUSIC
  NoteQueue::playTune(tune, Sim::kVirtualSpeaker);
#endif
}

}  // namespace Speaker
