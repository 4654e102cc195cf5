// The simulated speaker records what it is asked to sound and plays it on
// the shared note queue in virtual time: foreground sound takes its time,
// background notes queue behind each other (and wait for room past 32), and a
// scripted key due while a tune holds the program stops it. The records keep
// what sounded: notes the speaker was silenced before are taken out again,
// the one sounding then is cut short.
#include <cmath>

#include "host/sim/sim_state.h"
#include "host/speaker.h"
#include "music/note_queue.h"
#include "runtime/host_error.h"

namespace Sim {

const std::vector<NoteRecord>& notes() { return state().notes; }

namespace {

NoteQueue::Micros virtualNow() { return state().now; }

void recordNote(const Music::Note& note, NoteQueue::Micros at) {
  state().notes.push_back({at, note.hertz, std::llround(note.soundSeconds * 1e6),
                           std::llround(note.silentSeconds * 1e6), note.background});
}

void silenceAt(NoteQueue::Micros at) {
  std::vector<NoteRecord>& notes = state().notes;
  while (!notes.empty() && notes.back().at >= at) notes.pop_back();
  for (auto it = notes.rbegin(); it != notes.rend() && it->at + it->sound + it->silent > at; ++it) {
    it->sound = std::min(it->sound, at - it->at);
    it->silent = at - it->at - it->sound;
  }
}

// Waiting moves virtual time on, delivering line bytes that arrive meanwhile;
// when the run ends during the wait, the speaker falls silent with it.
bool waitUntil(NoteQueue::Micros at, bool keyStops) {
  try {
    if (keyStops) {
      if (keyDue()) return false;
      const Micros key = nextKeyTime();
      if (key >= 0 && key < at) {
        moveTo(key);
        return false;
      }
    }
    moveTo(at);
    return true;
  } catch (const SimEnd&) {
    silenceAt(state().now);
    throw;
  }
}

constexpr NoteQueue::Output kVirtualSpeaker{virtualNow, waitUntil, recordNote, silenceAt};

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
