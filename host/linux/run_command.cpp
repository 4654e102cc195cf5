// Host::runCommand: the command's words quoted for /bin/sh -c, run on a pty
// whose output is shown on the console page at the console cursor as
// teletype text. The user's keys go to the child as the terminal sends them.
// The open serial line is the child's descriptor 3 (ORVANE_LINE_FD,
// ORVANE_LINE_PORT); the host's reader leaves it alone meanwhile. A run
// that takes over bytes already read from the line gets them on descriptor
// 4 (ORVANE_LINE_AHEAD_FD), a file to read from its start, and may give
// bytes back on descriptor 5 (ORVANE_LINE_RETURN_FD), a file it writes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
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
#include "host/linux/write_all.h"
#include "runtime/console.h"
#include "runtime/host_error.h"

namespace {
constexpr int kLineFd = 3;
constexpr int kAheadFd = 4;
constexpr int kReturnFd = 5;
// The hand-over's files are kept above the descriptors the child gets.
constexpr int kAboveChildFds = 10;
constexpr int64_t kDrainTime = 200000;  // output still coming after the child ended
constexpr int64_t kKillAfter = 2000000;

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void startChild(int slave, int lineFd, const int handOver[2], int report,
                             char* const argv[], char* const envp[]) {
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
  for (int i = 0; i < 2; ++i)
    if (handOver[i] >= 0) dup2(handOver[i], i == 0 ? kAheadFd : kReturnFd);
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

// A file in memory for the hand-over, above the child's descriptors; -1
// when none can be made.
int handOverFile(const char* name, const Text& bytes) {
  const int made = memfd_create(name, MFD_CLOEXEC);
  if (made < 0) return -1;
  const int fd = fcntl(made, F_DUPFD_CLOEXEC, kAboveChildFds);
  close(made);
  if (fd < 0) return -1;
  writeAll(fd, bytes);
  lseek(fd, 0, SEEK_SET);
  return fd;
}

Text wholeFile(int fd) {
  Text bytes;
  char chunk[4096];
  ssize_t n;
  lseek(fd, 0, SEEK_SET);
  while ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
  return bytes;
}

void run(const std::vector<Text>& words, const std::vector<Text>& settings,
         Host::LineHandOver* handOver) {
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
  changes.push_back("ORVANE_LINE_AHEAD_FD");
  changes.push_back("ORVANE_LINE_RETURN_FD");
  const bool handing = handOver != nullptr && lineFd >= 0;
  if (handing) {
    changes.push_back("ORVANE_LINE_AHEAD_FD=" + std::to_string(kAheadFd));
    changes.push_back("ORVANE_LINE_RETURN_FD=" + std::to_string(kReturnFd));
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
  int files[2] = {-1, -1};
  if (handing) {
    files[0] = handOverFile("orvane-line-ahead", handOver->ahead + LineDevice::takeWaiting());
    files[1] = handOverFile("orvane-line-return", Text());
  }
  const pid_t pid = fork();
  if (pid == 0) startChild(slave, lineFd, files, report[1], argv.data(), envp.data());
  const int forkError = errno;
  close(slave);
  close(report[1]);
  auto closeFiles = [&] {
    if (handing && files[1] >= 0) handOver->returned = wholeFile(files[1]);
    for (int fd : files)
      if (fd >= 0) close(fd);
  };
  int execError = 0;
  if (pid > 0 && read(report[0], &execError, sizeof execError) != sizeof execError) execError = 0;
  close(report[0]);
  if (pid < 0 || execError) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    close(master);
    closeFiles();
    LineDevice::takeBackFromChild();
    ChildProgram::cannotStart(pid < 0 ? forkError : execError);
  }
  relay(pid, master);
  close(master);
  closeFiles();
  LineDevice::takeBackFromChild();
  FrontEnd::refresh();
  Termination::check();
}
}  // namespace

namespace Host {

void runCommand(const std::vector<Text>& words, const std::vector<Text>& settings) {
  run(words, settings, nullptr);
}

void runTakingOverLine(const std::vector<Text>& words, const std::vector<Text>& settings,
                       LineHandOver& handOver) {
  handOver.returned.clear();
  run(words, settings, &handOver);
}

}  // namespace Host
