// SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program the orderly way: the
// handler only notes the signal; the next host call throws ProgramExit, so
// the line is closed and the terminal restored on the way out. SIGWINCH is
// noted for the screen; SIGPIPE is ignored (a closed peer is seen by write).
#pragma once

namespace Termination {
void installHandlers();
// Throws ProgramExit{128 + signal} once an ending signal came.
void check();
bool requested();
// True once after each SIGWINCH.
bool takeResize();
}  // namespace Termination
