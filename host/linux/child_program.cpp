#include "host/linux/child_program.h"

#include <errno.h>
#include <signal.h>

#include "runtime/host_error.h"

extern char** environ;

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
