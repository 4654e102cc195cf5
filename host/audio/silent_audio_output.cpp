// A build without SDL2: the speaker keeps its time and makes no sound.
#include "host/audio/audio_output.h"

namespace AudioOutput {

bool ready() { return false; }
void queue(const Music::Note&) {}
const char* driver() { return ""; }
void close() {}

}  // namespace AudioOutput
