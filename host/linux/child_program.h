// Starting children: a command on a pty of the host's whose output goes to
// the console page, and the user's shell on the real terminal.
#pragma once
#include <string>
#include <vector>

namespace ChildProgram {
// An environment: the current one with `changes` ("NAME=value" sets,
// "NAME" alone removes) applied.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);

// The texts as the null-ended pointer array execve takes; they must outlive it.
std::vector<char*> pointers(std::vector<std::string>& texts);

// In the child before exec: the signals the host handles or ignores back to
// their defaults. Async-signal-safe.
void plainSignals();

// A child that could not be started: 7 when the system lacked memory or
// processes, else 5.
[[noreturn]] void cannotStart(int error);
}  // namespace ChildProgram
