/*
 * Sleeps in slices until the deadline, looking for an ending signal, then a key, then the time, so
 * a waiting key wins over a deadline already reached.
 */
#include "host/linux/speaker_wait.h"

#include <algorithm>

#include "host/linux/front_end.h"
#include "host/linux/monotonic.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"

namespace SpeakerWait {

bool until(int64_t at, bool keyStops) {
  FrontEnd::refresh();
  for (;;) {
    Termination::check();
    if (keyStops) {
      TerminalInput::pump(true);
      if (TerminalInput::decoder().hasKey() || TerminalInput::hungUp()) return false;
    }
    const int64_t left = at - monotonicMicros();
    if (left <= 0) return true;
    FrontEnd::refreshIfDue();
    // May return early; the loop then works out the time left afresh.
    TerminalInput::wait(std::min<int64_t>(left, FrontEnd::kRefreshInterval));
  }
}

}  // namespace SpeakerWait
