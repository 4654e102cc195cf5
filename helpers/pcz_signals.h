// The signals that reach pcz while a transfer runs. Ctrl-C (SIGINT, SIGQUIT)
// reaches pcz and lrzsz together: lrzsz cancels the transfer with the far
// end and pcz stays to pass the cancel on and report. The terminal ending
// (SIGTERM, SIGHUP) ends the transfer, and pcz with it.
#pragma once

namespace Pcz::Signals {

// Catches them from here on.
void catchAll();
// Readable once one of them has come; drain() empties it.
int wakeFd();
void drain();

bool interrupted();
bool terminalEnded();

}  // namespace Pcz::Signals
