// Building what a child program is started with: its words quoted for
// /bin/sh -c so each arrives as one argument and none runs anything, the
// helper programs' folder first on PATH, and the shell start-up file that
// makes EXIT leave the shell.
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
