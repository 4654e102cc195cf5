// One entry of the speaker's note queue: a tone (or a rest) and how long it
// sounds and then stays silent.
#pragma once

namespace Music {

struct Note {
  double hertz = 0;          // 0: a rest or pause, nothing sounds
  double soundSeconds = 0;   // the tone
  double silentSeconds = 0;  // the gap after it (articulation, rests, pauses)
  bool background = false;   // queued without waiting for it to sound (MB)
};

}  // namespace Music
