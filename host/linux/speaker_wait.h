// How the Linux speaker waits while sound holds the program: the screen goes
// on being drawn and an ending signal is noticed (Termination::check throws
// out of the speaker call). A wait a key may stop returns as soon as one is
// waiting, or the terminal has gone; the key stays for the program's next poll.
#pragma once
#include <cstdint>

namespace SpeakerWait {
// Until `at` on the monotonic clock; false when a key (with `keyStops`) ended
// it sooner.
bool until(int64_t at, bool keyStops);
}  // namespace SpeakerWait
