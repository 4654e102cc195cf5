// What a child program is started with (a command on a pty of the host's
// whose output goes to the console page, or the user's shell on the real
// terminal): its words quoted for /bin/sh -c so each arrives as one argument
// and none runs anything, the helper programs' folder first on PATH, the
// shell start-up file that makes EXIT leave the shell, its environment and
// its signals.
#pragma once
#include <string>
#include <vector>

#include "runtime/text.h"

// 'word' with every ' written as '\''.
std::string shellQuote(const Text& word);
// The words quoted and joined by blanks.
std::string shellCommand(const std::vector<Text>& words);

// <folder of the executable>/../libexec/orvane for an executable's path, or
// <folder>/libexec/orvane when only that one exists (a build tree).
std::string helperFolder(const std::string& executable);
// The running program's own helper folder.
std::string ownHelperFolder();
// PATH for a child: the helper folder, then the inherited PATH (or the
// system's usual one when there is none).
std::string childPath(const std::string& helpers, const char* inherited);

// The shell the user gets: $SHELL when it is sh, dash or bash and can run,
// else /bin/sh.
std::string chosenShell(const char* shellVariable);
// Shell functions for EXIT in every letter case but the plain "exit", so
// "Type EXIT to return" holds however it is typed; the user's own start-up
// file (bash's ~/.bashrc, or the earlier ENV) is read first.
std::string exitStartupScript(bool bash);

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
