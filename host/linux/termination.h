// SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program the orderly way: the
// handler only notes the signal; the next host call throws ProgramExit, so
// the line is closed and the terminal restored on the way out. SIGWINCH is
// noted for the screen; SIGPIPE is ignored (a closed peer is seen by write).
// SIGTSTP (a stop asked from outside: in raw mode Ctrl-Z is a key for the
// line) is noted too, and the program stops as a job when the keyboard is
// next polled, with the terminal given back first; unless SIGTSTP was
// ignored when the program started, then it stays ignored. Curses, finding
// SIGTSTP handled, leaves it alone and so sets no handler around every
// drawing.
#pragma once

namespace Termination {
void installHandlers();
// Throws ProgramExit{128 + signal} once an ending signal came.
void check();
bool requested();
// True once after each SIGWINCH.
bool takeResize();
// True once after each SIGTSTP.
bool takeStop();
// Stops the program as SIGTSTP would by default; returns once it is
// continued (SIGCONT).
void stopAsAJob();
}  // namespace Termination
