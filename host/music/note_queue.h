// The speaker's one voice and its queue, shared by every host. Notes sound
// one after another; a foreground note returns when it has sounded, a
// background note returns at once unless 32 notes are already waiting, as on
// the PC, in which case it waits for room.
//
// The queue keeps time itself (when each queued note ends), so it needs of
// its host only a clock, a way to wait and a device to hand notes to; a host
// with no sound device still keeps the same timing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/music/music_macro.h"
#include "host/music/music_note.h"
#include "host/text.h"

namespace NoteQueue {

using Micros = int64_t;

struct Output {
  Micros (*now)();                                          // a steady clock
  void (*waitUntil)(Micros at);                             // returns at or after `at`
  void (*sound)(const Music::Note& note, Micros startsAt);  // may be null: silent
  // Within a tune, how long before a foreground note is over the next one is
  // handed on, so a device that buffers ahead never runs dry between notes.
  // The tune's last note is always waited for to its end.
  Micros lead = 0;
};

constexpr size_t kBackgroundRoom = 32;
constexpr double kTicksPerSecond = 18.2;

// Queues one note behind the ones still sounding and waits as its mode says.
void play(const Music::Note& note, const Output& output);
// The music macro language with the settings kept from earlier tunes. A
// faulty tune plays the part before the fault, then raises HostError 5.
void playTune(const Text& tune, const Output& output);
// A foreground tone; `ticks` of 1/18.2 s. Hertz 37-32767 and ticks 0-65535,
// else HostError 5. Zero ticks sound nothing.
void tone(double hertz, double ticks, const Output& output);
// 800 Hz for a quarter second, in the foreground.
void beep(const Output& output);

// Notes queued and not yet over at `now`.
size_t waiting(Micros now);

Music::Settings& settings();
// Settings to their defaults and the queue empty, as at program start.
void reset();

}  // namespace NoteQueue
