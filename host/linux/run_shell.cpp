// Host::runShell: the user's shell on the real terminal. The page shown is
// printed above the shell's prompt as plain text, curses steps aside, and a
// start-up file makes EXIT (in any letter case) leave the shell. The line
// stays open: what arrives meanwhile waits in the receive buffer.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/host_services.h"
#include "host/linux/child_program.h"
#include "host/linux/front_end.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "host/linux/write_all.h"
#include "runtime/host_error.h"
#include "runtime/video.h"

namespace {
// The page as lines of text, down to its last row that is not blank.
std::string pageText() {
  const uint8_t* page = Video::memory() + Video::shownPageStart();
  std::string text;
  int last = 0;
  for (int row = 0; row < Video::rows(); ++row)
    if (!FrontEnd::rowText(page, row).empty()) last = row + 1;
  for (int row = 0; row < last; ++row) text += FrontEnd::rowText(page, row) + "\r\n";
  return text;
}

// The start-up file, private to the user, removed when the shell has ended.
std::string writeStartupFile(bool bash) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/orvane-shell-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  writeAll(fd, exitStartupScript(bash));
  close(fd);
  return path;
}

// Gives the terminal's foreground to a process group, as job control does.
void giveTerminal(int tty, pid_t group) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTTOU, &ignore, &previous);
  tcsetpgrp(tty, group);
  sigaction(SIGTTOU, &previous, nullptr);
}
}  // namespace

namespace Host {

void runShell() {
  Termination::check();
  const std::string shell = chosenShell(std::getenv("SHELL"));
  const bool bash = shell.size() >= 4 && shell.compare(shell.size() - 4, 4, "bash") == 0;
  const std::string startup = writeStartupFile(bash);
  if (startup.empty()) raiseHostError(HostErrorNumber::IllegalFunctionCall);

  std::vector<std::string> changes;
  std::vector<std::string> args = {shell};
  if (bash) {
    args.insert(args.end(), {"--rcfile", startup, "-i"});
  } else {
    const char* userEnv = std::getenv("ENV");
    changes.push_back("ENV=" + startup);
    changes.push_back(userEnv ? "ORVANE_USER_ENV=" + std::string(userEnv) : "ORVANE_USER_ENV");
    args.push_back("-i");
  }
  std::vector<std::string> env = ChildProgram::environmentWith(changes);
  std::vector<char*> argv = ChildProgram::pointers(args), envp = ChildProgram::pointers(env);

  const int tty = TerminalInput::fd();
  const bool jobControl = tcgetpgrp(tty) == getpgrp();
  const std::string page = pageText();
  FrontEnd::suspend();
  writeAll(STDOUT_FILENO, page);

  const pid_t pid = fork();
  if (pid == 0) {
    if (jobControl) {
      setpgid(0, 0);
      giveTerminal(tty, getpid());
    }
    ChildProgram::plainSignals();
    execve(shell.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) {
    const int error = errno;
    unlink(startup.c_str());
    FrontEnd::resume();
    ChildProgram::cannotStart(error);
  }
  if (jobControl) {
    setpgid(pid, pid);
    giveTerminal(tty, pid);
  }
  bool hungUp = false;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done == pid && (WIFEXITED(status) || WIFSIGNALED(status))) break;
    // A shell stopped by a signal is taken back as if it had ended.
    if (done == pid && WIFSTOPPED(status)) {
      kill(pid, SIGHUP);
      kill(pid, SIGCONT);
    }
    if (Termination::requested() && !hungUp) {
      kill(pid, SIGHUP);
      hungUp = true;
    }
    pollfd p{Wakeup::fd(), POLLIN, 0};
    if (poll(&p, 1, 50) > 0) Wakeup::drain();
  }
  if (jobControl) giveTerminal(tty, getpgrp());
  unlink(startup.c_str());
  FrontEnd::resume();
  Termination::check();
}

}  // namespace Host
