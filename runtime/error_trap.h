// Error trapping: host errors go to one handler, one at a time, and the
// program goes on with the step after the failed one ("resume next").
// Procedures write their steps with runtime/procedure.h.
#pragma once
#include "runtime/host_error.h"
#include "runtime/text.h"

namespace ErrorTrap {
using Handler = void (*)();

void setHandler(Handler handler);
// Trapping off. While the handler is busy with an error, clearing it raises
// that error again, untrapped.
void clearHandler();
bool handlerSet();
int errorNumber();
// The handled error is done with; the failed step's successor runs next.
void resumeNext();
bool busy();
// Back to the state at program start: no handler, not busy.
void reset();

// Routes an error raised in a step of `procedure`. With a handler that is not
// busy: the handler runs (it resumes, or transfers control by throwing).
// Otherwise the untrapped report: the error's text, " in " and the
// procedure's name, then "Hit any key to return to system"; a key ends the
// program with status 1.
void dispatch(const HostError& error, const char* procedure);

// Implemented by each host: the untrapped report ("Device timeout in
// openLine") has just been printed and its key wait begins.
void reportShown(const Text& report);
}  // namespace ErrorTrap
