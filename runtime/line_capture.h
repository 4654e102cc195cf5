// A copy of everything the program takes from the line, appended to a file
// (--capture) as runtime/appending_file.h writes: never waiting for the
// file, at least once a second, when the terminal hands over to another
// screen, and when the program ends however it ends (every host's closeAll
// and its own way out stop the capture). A write that fails stops the
// capture; the terminal tells the user once and goes on.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/appending_file.h"

namespace LineCapture {
namespace detail {
extern AppendingFile file;
}  // namespace detail

// Opens the file for appending, creating it when it does not exist. Returns
// what went wrong (the system's text, or that a FIFO has no reader), or ""
// when the capture runs.
inline std::string start(const std::string& path) { return detail::file.start(path); }
inline bool active() { return detail::file.active(); }
// The capture runs, or its failure has not been told yet: there is work for
// keepUp and takeFailure.
inline bool busy() { return detail::file.busy(); }
inline const std::string& path() { return detail::file.path(); }

// A byte as the program took it from the line (only while active).
inline void record(uint8_t byte) { detail::file.append(static_cast<char>(byte)); }
// Writes what waits once its first byte is a second old. Called by every
// pass of the terminal; `busy` (the pass took a byte) makes it look at the
// clock only now and then, as passes then follow each other closely.
inline void keepUp(bool busy) { detail::file.keepUp(busy); }
// Writes what waits now.
inline void flush() { detail::file.flush(); }
// Writes what waits and closes the file. Harmless when not capturing.
inline void stop() { detail::file.stop(); }

// Why the capture stopped, once: the system's text for the failed write;
// "" when it has not failed or the failure was taken already.
inline std::string takeFailure() { return detail::file.takeFailure(); }
}  // namespace LineCapture
