// The sound device under the Linux speaker: notes go in one after another
// and are played as the square-wave voice. The sound library (SDL2) is loaded
// and the device opened when the first note comes, so a session that never
// sounds never maps them. Without the library, a device or a sound server it
// stays silent and says so with ready(); the speaker keeps time without it.
#pragma once

#include "host/audio/tone_stream.h"
#include "music/music_note.h"

namespace AudioOutput {

constexpr int kSampleRate = ToneStream::kSampleRate;

// Loads the library and opens the device on first use. A failed open is not
// tried again until close().
bool ready();
// Plays the note after those already given.
void queue(const Music::Note& note);
// Drops every note not yet sounded; the one sounding fades out.
void silence();
// Whether notes given are still playing (or their last fade).
bool sounding();
// The driver in use ("pulseaudio", "disk", ...), or "" when silent.
const char* driver();
// Lets what is queued finish (a quarter second at most) and closes the
// device; the next note opens it afresh. Also run at program exit.
void close();

// The file name the library is loaded by; for tests of a machine without it.
void setLibraryName(const char* name);

}  // namespace AudioOutput
