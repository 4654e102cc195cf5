// Runs a transfer program against the serial line through a socket pair
// that pcz joins to the line. The program never holds the line itself: on
// its way out lrzsz drains and then flushes its tty, and on a pseudo-terminal
// that flush throws away the last bytes the far end has not read yet (the
// final ACK of a Ymodem batch, say). Through a socket nothing is flushed, and
// pcz hands on every byte the program wrote before it lets the line go.
#pragma once
#include <string>
#include <vector>

namespace Pcz {

// `argv` includes the program's name. The program's stderr (its progress)
// goes to pcz's stdout. Returns the wait status, or -1 when no child could
// be started.
int runOnLine(const std::string& path, const std::vector<std::string>& argv, int lineFd);

}  // namespace Pcz
