#include "music/note_queue.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "runtime/host_error.h"

namespace NoteQueue {

namespace {

Music::Settings tuneSettings;
std::deque<Micros> endTimes;  // of the queued notes, in order

Micros micros(double seconds) { return std::llround(seconds * 1e6); }

void dropFinished(Micros now) {
  while (!endTimes.empty() && endTimes.front() <= now) endTimes.pop_front();
}

// Queues the notes and hands them on; returns when the caller may go on,
// reckoned as if it had waited for each foreground note to end and for room
// before each background note.
Micros queueNotes(const std::vector<Music::Note>& notes, const Output& output) {
  const Micros now = output.now();
  dropFinished(now);
  Micros resume = now;
  for (const Music::Note& note : notes) {
    // The queue is in time order, so fewer than kBackgroundRoom notes are
    // still waiting once the one kBackgroundRoom from the end is over.
    if (note.background && endTimes.size() >= kBackgroundRoom) {
      resume = std::max(resume, endTimes[endTimes.size() - kBackgroundRoom]);
    }
    const Micros startsAt = endTimes.empty() ? resume : std::max(resume, endTimes.back());
    const Micros endsAt = startsAt + micros(note.soundSeconds) + micros(note.silentSeconds);
    endTimes.push_back(endsAt);
    if (output.sound) output.sound(note, startsAt);
    if (!note.background) resume = endsAt;
  }
  return resume;
}

void silence(const Output& output) {
  endTimes.clear();
  if (output.silence) output.silence(output.now());
}

// The notes of a tune up to kLongestTuneSeconds, the last one cut to fit.
std::vector<Music::Note> limited(std::vector<Music::Note> notes) {
  double left = kLongestTuneSeconds;
  for (size_t i = 0; i < notes.size(); ++i) {
    Music::Note& note = notes[i];
    if (note.soundSeconds + note.silentSeconds < left) {
      left -= note.soundSeconds + note.silentSeconds;
      continue;
    }
    note.soundSeconds = std::min(note.soundSeconds, left);
    note.silentSeconds = left - note.soundSeconds;
    notes.resize(i + 1);
    break;
  }
  return notes;
}

}  // namespace

void play(const Music::Note& note, const Output& output) {
  output.waitUntil(queueNotes({note}, output), false);
}

void playTune(const Text& tune, const Output& output) {
  Music::ParsedTune parsed = Music::parseTune(tune, tuneSettings);
  const Micros resume = queueNotes(limited(std::move(parsed.notes)), output);
  if (resume > output.now() && !output.waitUntil(resume, true)) silence(output);
  if (parsed.faulty) throw HostError{HostErrorNumber::IllegalFunctionCall};
}

void tone(double hertz, double ticks, const Output& output) {
  if (!(hertz >= 37 && hertz <= 32767) || !(ticks >= 0 && ticks <= 65535)) {
    throw HostError{HostErrorNumber::IllegalFunctionCall};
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
