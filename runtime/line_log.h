// The timestamped log (--log): the text received, as UTF-8, a line at a
// time, each line starting with the local time to the millisecond
// ("2026-12-25 14:30:01.123 "), escape sequences and control bytes taken
// out. A line ends at LF; a lone CR starts it again and a backspace steps
// back, so the log holds the line as it was last drawn (a cursor move to the
// right leaves blanks). A line without its end after a second is written
// with its time so far, and its rest comes as a new stamped line. What was
// typed is logged only when asked (--log-typed), as lines marked "> ".
// Written as the capture is (runtime/appending_file.h): it never waits, and
// whatever way the program ends, the line being received is written too.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/text.h"

namespace LineLog {
// Microseconds since the epoch: the system's clock unless a test gives one.
using WallClock = int64_t (*)();

// Opens the file for appending; "" when the log runs, else what went wrong.
std::string start(const std::string& path, bool typedToo, WallClock clock = nullptr);
bool active();
// Whether it keeps what was typed.
bool typedToo();
// Running, or its failure has not been told yet.
bool busy();
const std::string& path();

// A byte received from the line. `utf8`: the host's characters come as
// UTF-8 (the vt profile), logged as they are, a lone byte of 128 or more as
// its CP437 character; else every byte is CP437.
void received(uint8_t byte, bool utf8);
// A key sent to the line, as the console read it (kept with --log-typed).
void typed(const Text& key);
// Writes the lines a second old without their end, and the file when due;
// `busy` as for the capture.
void keepUp(bool busy);
// Writes what waits now.
void flush();
// Writes the lines as they stand and closes the file.
void stop();
// Why the log stopped, once; "" when it has not failed or was told.
std::string takeFailure();
}  // namespace LineLog
