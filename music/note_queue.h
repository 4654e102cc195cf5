// The speaker's one voice and its queue, shared by every host. Notes sound
// one after another; a foreground note returns when it has sounded, a
// background note returns at once unless 32 notes are already waiting, as on
// the PC, in which case it waits for room.
//
// The queue keeps time itself (when each queued note ends), so it needs of
// its host only a clock, a way to wait and a device to hand notes to; a host
// with no sound device still keeps the same timing. The notes of a call are
// handed to the device at once, each with the moment it is due to start, so a
// device that plays ahead never runs dry between them; the caller then waits
// as long as the PC would have held it.
//
// A tune holds the caller for a bounded time: it plays at most
// kLongestTuneSeconds of its notes, and a key pressed while it holds the
// caller silences the speaker and ends the wait (the key stays for the
// program). Background notes that have been queued play on while keys are
// typed; only a wait stops for a key.
#pragma once
#include <cstddef>
#include <cstdint>

#include "music/music_macro.h"
#include "music/music_note.h"
#include "runtime/text.h"

namespace NoteQueue {

using Micros = int64_t;

struct Output {
  Micros (*now)();  // a steady clock
  // Returns at or after `at`, or sooner once a key is waiting if `keyStops`;
  // true when `at` was reached.
  bool (*waitUntil)(Micros at, bool keyStops);
  void (*sound)(const Music::Note& note, Micros startsAt);  // may be null: silent
  // Everything handed on that has not sounded by `at` is dropped, the note
  // sounding then is cut off. May be null.
  void (*silence)(Micros at) = nullptr;
};

constexpr size_t kBackgroundRoom = 32;
constexpr double kTicksPerSecond = 18.2;
constexpr double kLongestTuneSeconds = 60;

// Queues one note behind the ones still sounding and waits as its mode says.
void play(const Music::Note& note, const Output& output);
// The music macro language with the settings kept from earlier tunes. A
// faulty tune plays the part before the fault, then raises IllegalFunctionCall.
void playTune(const Text& tune, const Output& output);
// A foreground tone; `ticks` of 1/18.2 s. Hertz 37-32767 and ticks 0-65535,
// else IllegalFunctionCall. Zero ticks sound nothing.
void tone(double hertz, double ticks, const Output& output);
// 800 Hz for a quarter second, in the foreground.
void beep(const Output& output);

// Notes queued and not yet over at `now`.
size_t waiting(Micros now);

Music::Settings& settings();
// Settings to their defaults and the queue empty, as at program start.
void reset();

}  // namespace NoteQueue
