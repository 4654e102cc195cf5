// The user's key presses as raw bytes from the terminal (standard input),
// decoded into PC keys, and the main thread's one way of waiting: for a key,
// a received byte or a signal (Wakeup), never longer than asked.
#pragma once
#include <cstdint>

#include "host/linux/key_decoder.h"

namespace TerminalInput {
// Reads from this descriptor (standard input unless told otherwise).
void setFd(int fd, bool utf8);
int fd();
KeyDecoder& decoder();

// Takes what the terminal has sent so far into the decoder, without waiting.
// Unless `now` is set, the terminal is asked at most every few hundred
// microseconds, so a busy caller pays for the question rarely.
void pump(bool now);
// Waits until the terminal sends something, Wakeup is signalled or `micros`
// have passed (shortened to the decoder's Esc delay), then pumps.
void wait(int64_t micros);
// The terminal is gone (end of file or an error reading it).
bool hungUp();
}  // namespace TerminalInput

// One eventfd that ends the main thread's idle waits at once: signal
// handlers signal it when a signal came, the serial reader when bytes
// arrive while the main thread sleeps in TerminalInput::wait.
namespace Wakeup {
// The descriptor to poll for reading (created on first use).
int fd();
// Async-signal-safe; may be called from any thread.
void signal();
// Bytes arrived for the main thread (from the serial reader): it is woken if
// it sleeps in TerminalInput::wait, else its next wait there ends at once.
// Writes to the descriptor only in the first case.
void handOver();
// Clears a signal that was seen.
void drain();
}  // namespace Wakeup
