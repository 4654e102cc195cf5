// The sound device under the Linux speaker: notes go in one after another
// and are played as the square-wave voice. Opened on the first note; when
// there is no device (or no sound server) it stays silent and says so with
// ready(), and the speaker keeps time without it.
#pragma once

#include "host/music/music_note.h"

namespace AudioOutput {

constexpr int kSampleRate = 48000;

// Opens the device on first use. A failed open is not tried again until
// close().
bool ready();
// Plays the note after those already given.
void queue(const Music::Note& note);
// The driver in use ("pulseaudio", "disk", ...), or "" when silent.
const char* driver();
// Lets what is queued finish (a quarter second at most) and closes the
// device; the next note opens it afresh. Also run at program exit.
void close();

}  // namespace AudioOutput
