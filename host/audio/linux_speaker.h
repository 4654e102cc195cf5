// How the Linux speaker waits while foreground sound plays. By default it
// sleeps; the host can install a wait of its own that keeps the screen drawn
// and notices ending signals while a long tune holds the program up. Such a
// wait must not take keys away: they stay for the program's next poll.
#pragma once
#include <cstdint>

namespace LinuxSpeaker {

// The speaker's clock: CLOCK_MONOTONIC in microseconds.
int64_t nowMicros();

// Returns at or after `until` (on nowMicros()'s clock); may throw to end the
// program, which then unwinds out of the speaker call.
using Wait = void (*)(int64_t until);
// nullptr puts the plain sleep back.
void setWait(Wait wait);

}  // namespace LinuxSpeaker
