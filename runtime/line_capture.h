// A copy of everything the program takes from the line, appended to a file
// (--capture). Bytes gather in memory and go to the file in batches: at least
// once a second, when the terminal hands over to another screen, and when the
// program ends however it ends (every host's closeAll and its own way out
// stop the capture). A write that fails stops the capture; the terminal tells
// the user once and goes on. Nothing waits for the file: a pipe, a FIFO or a
// terminal takes what it can and the rest waits in memory; a reader that
// takes nothing for five seconds, or falls 1 MB behind, stops the capture
// like a failed write, and as the program ends the reader has a second to
// take what waits.
#pragma once
#include <cstdint>
#include <string>

namespace LineCapture {
namespace detail {
extern bool capturing;
extern bool failed;  // a failure waits to be taken
}  // namespace detail

// Opens the file for appending, creating it when it does not exist. Returns
// what went wrong (the system's text, or that a FIFO has no reader), or ""
// when the capture runs.
std::string start(const std::string& path);
inline bool active() { return detail::capturing; }
// The capture runs, or its failure has not been told yet: there is work for
// keepUp and takeFailure.
inline bool busy() { return detail::capturing || detail::failed; }
const std::string& path();

// A byte as the program took it from the line (only while active).
void record(uint8_t byte);
// Writes what waits once its first byte is a second old. Called by every
// pass of the terminal; `busy` (the pass took a byte) makes it look at the
// clock only now and then, as passes then follow each other closely.
void keepUp(bool busy);
// Writes what waits now.
void flush();
// Writes what waits and closes the file. Harmless when not capturing.
void stop();

// Why the capture stopped, once: the system's text for the failed write;
// "" when it has not failed or the failure was taken already.
std::string takeFailure();
}  // namespace LineCapture
