// Host::runCommand: the command's words quoted for /bin/sh -c, run on a pty
// whose output is shown on the console page at the console cursor as
// teletype text. The user's keys go to the child as the terminal sends them.
// The open serial line is the child's descriptor 3 (ORVANE_LINE_FD,
// ORVANE_LINE_PORT); the host's reader leaves it alone meanwhile.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/host_services.h"
#include "host/linux/child_program.h"
#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "runtime/console.h"
#include "runtime/host_error.h"

namespace {
constexpr int kLineFd = 3;
constexpr int64_t kDrainTime = 200000;  // output still coming after the child ended
constexpr int64_t kKillAfter = 2000000;

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void startChild(int slave, int lineFd, int report, char* const argv[],
                             char* const envp[]) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (lineFd >= 0)
    dup2(lineFd, kLineFd);  // dup2 leaves close-on-exec off on the copy
  else
    close(kLineFd);
  if (slave > kLineFd) close(slave);
  ChildProgram::plainSignals();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve("/bin/sh", argv, envp);
  const int error = errno;
  [[maybe_unused]] ssize_t n = write(report, &error, sizeof error);
  _exit(127);
}

void show(const char* bytes, size_t length) {
  Console::teletype(Text(bytes, length));
  FrontEnd::refreshIfDue();
}

// Copies what the child writes to the console until it has ended.
void relay(pid_t pid, int master) {
  char bytes[4096];
  int status = 0;
  bool ended = false, masterClosed = false;
  int64_t endedAt = 0, hangUpAt = 0;
  for (;;) {
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      endedAt = monotonicMicros();
    }
    // Done once the child has ended and its output is in, or once nothing
    // holds the pty any more; a child's own children may keep it open.
    if (ended && (masterClosed || monotonicMicros() - endedAt > kDrainTime)) break;
    if (!ended && Termination::requested()) {
      // The program is being ended: so is the child, SIGKILL if it lingers.
      if (!hangUpAt) {
        hangUpAt = monotonicMicros();
        kill(-pid, SIGHUP);
        kill(pid, SIGHUP);
      } else if (monotonicMicros() - hangUpAt > kKillAfter) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
      }
    }
    pollfd p[3] = {{masterClosed ? -1 : master, POLLIN, 0},
                   {TerminalInput::hungUp() ? -1 : TerminalInput::fd(), POLLIN, 0},
                   {Wakeup::fd(), POLLIN, 0}};
    const int timeout = ended ? 10 : static_cast<int>(FrontEnd::kRefreshInterval / 1000);
    if (poll(p, 3, timeout) < 0 && errno != EINTR) break;
    if (p[2].revents & POLLIN) Wakeup::drain();
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(master, bytes, sizeof bytes);
      if (n > 0) {
        show(bytes, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        masterClosed = true;  // EIO: every holder of the pty has closed it
      }
    }
    if (p[1].revents & POLLIN) {
      const ssize_t n = read(TerminalInput::fd(), bytes, sizeof bytes);
      if (n > 0 && !masterClosed) {
        [[maybe_unused]] ssize_t written = write(master, bytes, static_cast<size_t>(n));
      }
    }
    FrontEnd::refreshIfDue();
  }
}
}  // namespace

namespace Host {

void runCommand(const std::vector<Text>& words, const std::vector<Text>& settings) {
  Termination::check();
  if (words.empty() || joinCommandWords(words).size() > kMaxCommandLine)
    raiseHostError(HostErrorNumber::IllegalFunctionCall);
  for (const std::vector<Text>* texts : {&words, &settings})
    for (const Text& text : *texts)
      if (text.find('\0') != Text::npos) raiseHostError(HostErrorNumber::IllegalFunctionCall);

  const int lineFd = LineDevice::fd();
  std::vector<std::string> changes = {"PATH=" + childPath(ownHelperFolder(), std::getenv("PATH")),
                                      "TERM=dumb", "COLUMNS=80", "LINES=25"};
  if (lineFd >= 0) {
    changes.push_back("ORVANE_LINE_FD=" + std::to_string(kLineFd));
    changes.push_back("ORVANE_LINE_PORT=com" + std::to_string(LineDevice::port()));
  } else {
    changes.push_back("ORVANE_LINE_FD");
    changes.push_back("ORVANE_LINE_PORT");
  }
  changes.insert(changes.end(), settings.begin(), settings.end());
  std::vector<std::string> env = ChildProgram::environmentWith(changes);
  std::vector<std::string> args = {"sh", "-c", shellCommand(words)};
  std::vector<char*> argv = ChildProgram::pointers(args), envp = ChildProgram::pointers(env);

  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ChildProgram::cannotStart(errno);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    close(master);
    close(slave);
    ChildProgram::cannotStart(error);
  }
  FrontEnd::refresh();
  LineDevice::lendToChild();
  const pid_t pid = fork();
  if (pid == 0) startChild(slave, lineFd, report[1], argv.data(), envp.data());
  const int forkError = errno;
  close(slave);
  close(report[1]);
  int execError = 0;
  if (pid > 0 && read(report[0], &execError, sizeof execError) != sizeof execError) execError = 0;
  close(report[0]);
  if (pid < 0 || execError) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    close(master);
    LineDevice::takeBackFromChild();
    ChildProgram::cannotStart(pid < 0 ? forkError : execError);
  }
  relay(pid, master);
  close(master);
  LineDevice::takeBackFromChild();
  FrontEnd::refresh();
  Termination::check();
}

}  // namespace Host
