// Programs, the shell and the end of the program. Implemented by each host:
// host/linux/run_command.cpp, run_shell.cpp and linux_host.cpp, and
// host/sim/sim_host.cpp (recorded commands); what they share (closeAll, the
// words of a command line) is runtime/host_services.cpp.
#pragma once
#include <vector>

#include "runtime/text.h"

namespace Host {
// The command line as its words (program, then arguments). The words joined
// by single blanks may be at most 124 characters (else IllegalFunctionCall).
// Waits for the end; the status is ignored. OutOfMemory or
// IllegalFunctionCall when no child can start. `settings`
// ("NAME=value") are added to the program's environment.
void runCommand(const std::vector<Text>& words, const std::vector<Text>& settings = {});
// A transfer program that takes over a line the terminal has already read
// from. `ahead`, bytes the terminal took from the line and did not show,
// reaches the program first, then the bytes still waiting in the receive
// buffer, then the line's own. `returned` comes back with the bytes the
// program gave back unused, in the order they came (a transfer that never
// began: the terminal shows them); empty otherwise.
struct LineHandOver {
  Text ahead;
  Text returned;
};
void runTakingOverLine(const std::vector<Text>& words, const std::vector<Text>& settings,
                       LineHandOver& handOver);
// The interactive command interpreter until the user leaves it.
void runShell();
// Closes every file and the line.
void closeAll();
// Closes all and ends the program with status 0 (throws ProgramExit).
[[noreturn]] void exit();
}  // namespace Host

// Joins words with single blanks: the command line as the user would read it.
Text joinCommandWords(const std::vector<Text>& words);
constexpr size_t kMaxCommandLine = 124;
