// One eventfd that ends the main thread's idle waits at once: the serial
// reader signals it when bytes arrive, signal handlers when a signal came.
#pragma once

namespace Wakeup {
// The descriptor to poll for reading (created on first use).
int fd();
// Async-signal-safe; may be called from any thread.
void signal();
// Clears a signal that was seen.
void drain();
}  // namespace Wakeup
