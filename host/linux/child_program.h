// Starting children: a command on a pty of the host's whose output goes to
// the console page, and the user's shell on the real terminal.
#pragma once
#include <string>
#include <vector>

namespace ChildProgram {
// An environment: the current one with `changes` ("NAME=value" sets,
// "NAME" alone removes) applied.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);
}  // namespace ChildProgram
