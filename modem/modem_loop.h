// The modem thread's body: serves the terminal end until it is closed.
#pragma once
#include "modem/modem.h"

namespace Modem {
// Runs until the terminal's end of the socketpair closes; then hangs up and
// closes `terminal`, the modem's end.
void runModem(const Options& options, int terminal);
}  // namespace Modem
