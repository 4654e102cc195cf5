/*
 * Prepares the strings, pointers and signal state used to start a command or a shell. Command
 * words go through shellQuote into one line, and the empty folder that ownHelperFolder returns on
 * failure makes childPath add no folder. environmentWith builds strings the caller owns; pointers
 * exposes those same strings, so that vector must not change while the array is in use.
 */
#include "host/linux/child_program.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <climits>

#include "runtime/file_names.h"
#include "runtime/host_error.h"

extern char** environ;

std::string shellQuote(const Text& word) {
  std::string quoted = "'";
  for (char c : word) {
    // Nothing can be escaped inside single quotes, so each ' closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string shellCommand(const std::vector<Text>& words) {
  std::string line;
  for (const Text& word : words) {
    if (!line.empty()) line += ' ';
    line += shellQuote(word);
  }
  return line;
}

std::string helperFolder(const std::string& executable) {
  const std::string folder = folderPart(executable);
  // Installed: bin/orvane beside libexec/orvane. A build tree keeps orvane
  // and libexec/ side by side in one folder.
  const std::string installed = folder + "../libexec/orvane";
  const std::string built = folder + "libexec/orvane";
  // The build folder wins only when the installed one fails the check; with neither usable, the
  // installed path is returned all the same.
  if (access(installed.c_str(), X_OK) != 0 && access(built.c_str(), X_OK) == 0) return built;
  return installed;
}

std::string ownHelperFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return helperFolder(std::string(path, static_cast<size_t>(n)));
}

std::string childPath(const std::string& helpers, const char* inherited) {
  const std::string rest = inherited && *inherited ? inherited : "/usr/local/bin:/usr/bin:/bin";
  // A colon with nothing before it would put the current directory on the search path.
  return helpers.empty() ? rest : helpers + ":" + rest;
}

std::string chosenShell(const char* shellVariable) {
  const std::string shell = shellVariable ? shellVariable : "";
  const std::string name = namePart(shell);
  if ((name == "sh" || name == "dash" || name == "bash") && shell[0] == '/' &&
      access(shell.c_str(), X_OK) == 0)
    return shell;
  return "/bin/sh";
}

std::string exitStartupScript(bool bash) {
  std::string script = "# Read by the shell Orvane starts: EXIT in any letter case leaves it.\n";
  if (bash)
    script += "[ -r \"$HOME/.bashrc\" ] && . \"$HOME/.bashrc\"\n";
  else
    script +=
        "[ -n \"$ORVANE_USER_ENV\" ] && [ -r \"$ORVANE_USER_ENV\" ] && . \"$ORVANE_USER_ENV\"\n";
  script += "unset ORVANE_USER_ENV\n";
  const std::string word = "exit";
  // Each bit of mask raises one letter, so 5 (bits 0 and 2) gives ExIt. Mask 0 is left out because
  // a function named exit could call itself instead of the shell's builtin.
  for (int mask = 1; mask < 16; ++mask) {
    std::string name = word;
    for (int i = 0; i < 4; ++i)
      if (mask & (1 << i)) name[i] = upperCase(name[i]);
    script += name + "() { exit \"$@\"; }\n";
  }
  return script;
}

namespace ChildProgram {

std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& change : changes)
      if (nameOf(change) == nameOf(entry)) replaced = true;
    if (!replaced) result.push_back(entry);
  }
  // A bare NAME has already dropped its entry above and adds nothing here.
  for (const std::string& change : changes)
    if (change.find('=') != std::string::npos) result.push_back(change);
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

void plainSignals() {
  // exec resets handled signals by itself but keeps ignored ones ignored, so those have to be
  // reset here.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGTTOU, SIGTTIN})
    sigaction(s, &plain, nullptr);
}

void cannotStart(int error) {
  raiseHostError(error == ENOMEM || error == EAGAIN ? HostErrorNumber::OutOfMemory
                                                    : HostErrorNumber::IllegalFunctionCall);
}

}  // namespace ChildProgram
