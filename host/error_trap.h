// Error trapping: host errors go to one handler, one at a time, and the
// program goes on with the step after the failed one ("resume next").
#pragma once
#include <utility>

#include "host/host_error.h"
#include "host/text.h"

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

// Runs one step of a procedure. A HostError raised inside it goes to the trap;
// when the trap resumes, the program goes on after the step, and whatever the
// step was to store keeps its old value.
template <class F>
void step(const char* procedure, F&& body) {
  try {
    std::forward<F>(body)();
  } catch (const HostError& error) {
    ErrorTrap::dispatch(error, procedure);
  }
}

// The test of a branch or loop as a step: a failed test that is resumed goes
// on into the branch's body, so it counts as true.
template <class F>
bool testStep(const char* procedure, F&& test) {
  try {
    return std::forward<F>(test)();
  } catch (const HostError& error) {
    ErrorTrap::dispatch(error, procedure);
    return true;
  }
}

// A step that also tells how it went: the number of the error it raised, or
// 0 when it went through. The error goes to the trap as in step.
template <class F>
int stepError(const char* procedure, F&& body) {
  try {
    std::forward<F>(body)();
    return 0;
  } catch (const HostError& error) {
    ErrorTrap::dispatch(error, procedure);
    return error.number;
  }
}
