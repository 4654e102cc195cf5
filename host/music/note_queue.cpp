/*
 * Plays notes in sequence by computing when each starts and ends on the host's clock. Every note
 * passes through `queueNote`, which hands it to the device and then waits or returns by its mode.
 * The end times and tune settings are shared by all callers and have no lock.
 */
#include "host/music/note_queue.h"

#include <cmath>
#include <deque>

#include "host/host_error.h"

namespace NoteQueue {

namespace {

Music::Settings tuneSettings;
// Ascending, as no note starts before the previous one ends; the back is when the voice falls
// free.
std::deque<Micros> endTimes;  // of the queued notes, in order

Micros micros(double seconds) { return std::llround(seconds * 1e6); }

void dropFinished(Micros now) {
  while (!endTimes.empty() && endTimes.front() <= now) endTimes.pop_front();
}

// Queues a note; a foreground one is waited for until `earlyBy` before its end.
void queueNote(const Music::Note& note, const Output& output, Micros earlyBy) {
  Micros now = output.now();
  dropFinished(now);
  if (note.background) {
    while (endTimes.size() >= kBackgroundRoom) {
      output.waitUntil(endTimes.front());
      now = output.now();
      dropFinished(now);
    }
  }
  // With `now` at 1,000,000 and the last end at 1,500,000, a note of 0.25 s plus 0.05 s silence
  // runs from 1,500,000 to 1,800,000.
  Micros startsAt = endTimes.empty() ? now : std::max(now, endTimes.back());
  Micros endsAt = startsAt + micros(note.soundSeconds) + micros(note.silentSeconds);
  endTimes.push_back(endsAt);
  if (output.sound) output.sound(note, startsAt);
  if (!note.background) {
    // After an early return the end time stays queued, so the next note still starts exactly
    // there.
    output.waitUntil(endsAt - earlyBy);
    dropFinished(output.now());
  }
}

}  // namespace

void play(const Music::Note& note, const Output& output) { queueNote(note, output, 0); }

void playTune(const Text& tune, const Output& output) {
  Music::ParsedTune parsed = Music::parseTune(tune, tuneSettings);
  for (size_t i = 0; i < parsed.notes.size(); ++i) {
    queueNote(parsed.notes[i], output, i + 1 < parsed.notes.size() ? output.lead : 0);
  }
  if (parsed.faulty) raiseHostError(HostErrorNumber::IllegalFunctionCall);
}

void tone(double hertz, double ticks, const Output& output) {
  // Written as negated ranges so that NaN fails too.
  if (!(hertz >= 37 && hertz <= 32767) || !(ticks >= 0 && ticks <= 65535)) {
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  }
  if (ticks == 0) return;
  Music::Note note;
  note.hertz = hertz;
  note.soundSeconds = ticks / kTicksPerSecond;
  play(note, output);
}

void beep(const Output& output) { tone(800, 0.25 * kTicksPerSecond, output); }

size_t waiting(Micros now) {
  dropFinished(now);
  return endTimes.size();
}

Music::Settings& settings() { return tuneSettings; }

void reset() {
  tuneSettings = Music::Settings{};
  endTimes.clear();
}

}  // namespace NoteQueue
