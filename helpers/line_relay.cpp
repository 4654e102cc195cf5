#include "helpers/line_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "helpers/pcz_signals.h"
#include "helpers/transfer_progress.h"
#include "helpers/zmodem_answer.h"

namespace Pcz {
namespace {

constexpr size_t kBufferLimit = 64 * 1024;
// How long a program asked to stop may take before it is killed.
constexpr int64_t kStopGraceMs = 2000;
// How often the line is asked whether it has sent what it took.
constexpr int64_t kSendingCheckMs = 100;

int64_t nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One direction of the relay: bytes read from one side wait here until the
// other side takes them.
struct Pending {
  std::string bytes;
  size_t from = 0;
  bool empty() const { return from == bytes.size(); }
  bool roomLeft() const { return bytes.size() - from < kBufferLimit; }
  void add(const char* data, size_t n) {
    if (from == bytes.size()) {
      bytes.clear();
      from = 0;
    }
    bytes.append(data, n);
  }
  // False when the far side is gone for good.
  bool flushTo(int fd) {
    while (!empty()) {
      ssize_t n = write(fd, bytes.data() + from, bytes.size() - from);
      if (n > 0) {
        from += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      }
    }
    return true;
  }
};

// The line carries binary data for the transfer: no echo, no flow control
// characters, no line-end translation. Size, parity and speed stay as the
// terminal opened the line.
void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

// What the program has written on its stderr, one write at a time, shown
// and handed to `read`. False once it has closed it.
bool showProgress(int fd, const std::function<void(const std::string&)>& read) {
  char message[16 * 1024];
  for (;;) {
    const ssize_t n = recv(fd, message, sizeof message, MSG_DONTWAIT);
    if (n > 0) {
      const std::string text(message, static_cast<size_t>(n));
      read(text);
      Pending shown{shownProgress(text)};
      // When the terminal has gone, nobody is there to read it.
      shown.flushTo(STDOUT_FILENO);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

[[noreturn]] void becomeProgram(const std::string& path, const std::vector<std::string>& argv,
                                int input, int output, int progressEnd, pid_t pcz, int lineFd) {
  // However pcz ends, the program ends with it.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != pcz) _exit(127);
  dup2(progressEnd, STDERR_FILENO);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  if (lineFd > STDERR_FILENO) close(lineFd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  const std::string message = "pcz: cannot start " + path + "\r\n";
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  _exit(127);
}

// Asks the program to stop, once; it is killed when it lingers.
class Stopper {
 public:
  explicit Stopper(pid_t child) : child_(child) {}
  void stop(bool& why) {
    why = true;
    if (killAt_) return;
    kill(child_, SIGTERM);
    killAt_ = nowMs() + kStopGraceMs;
  }
  // Kills the program once its grace has run out.
  void enforce() {
    if (killAt_ && !killed_ && nowMs() >= killAt_) {
      kill(child_, SIGKILL);
      killed_ = true;
    }
  }
  bool stopping() const { return killAt_ != 0; }
  // Milliseconds until enforce() has something to do; -1 for never.
  int64_t due() const { return killAt_ && !killed_ ? std::max<int64_t>(0, killAt_ - nowMs()) : -1; }

 private:
  pid_t child_;
  int64_t killAt_ = 0;
  bool killed_ = false;
};

// Milliseconds until the first of the times due (-1: never).
int earliest(std::initializer_list<int64_t> due) {
  int64_t first = 1 << 30;
  for (int64_t d : due)
    if (d >= 0) first = std::min(first, d);
  return static_cast<int>(first);
}

// Bytes the line has taken but not sent yet; 0 where it cannot say.
int unsentOnLine(int lineFd) {
  int queued = 0;
  return ioctl(lineFd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

}  // namespace

RunOutcome runOnLine(const std::string& path, const std::vector<std::string>& argv, int lineFd,
                     const RunLimits& limits) {
  RunOutcome outcome;
  // The program's data goes through two pipes; its progress through a
  // socket of packets, so that each of its writes arrives as one message.
  // lrzsz shows its progress only when its stdout and stderr are different
  // kinds of file.
  int toProgram[2] = {-1, -1}, fromProgram[2] = {-1, -1}, progress[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* pair : {toProgram, fromProgram, progress})
      for (int i : {0, 1})
        if (pair[i] >= 0) close(pair[i]);
  };
  if (pipe2(toProgram, O_CLOEXEC) != 0 || pipe2(fromProgram, O_CLOEXEC) != 0 ||
      socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, progress) != 0) {
    closeAll();
    return outcome;
  }
  const int toFd = toProgram[1], fromFd = fromProgram[0], progressFd = progress[0];

  termios saved{};
  const bool lineIsTty = tcgetattr(lineFd, &saved) == 0;
  if (lineIsTty) makeRaw(lineFd);
  const int savedFlags = fcntl(lineFd, F_GETFL);

  const pid_t pcz = getpid();
  pid_t child = fork();
  if (child < 0) {
    closeAll();
    if (lineIsTty) tcsetattr(lineFd, TCSADRAIN, &saved);
    return outcome;
  }
  if (child == 0) becomeProgram(path, argv, toProgram[0], fromProgram[1], progress[1], pcz, lineFd);
  for (int* end : {&toProgram[0], &fromProgram[1], &progress[1]}) {
    close(*end);
    *end = -1;
  }
  fcntl(toFd, F_SETFL, O_NONBLOCK);
  fcntl(fromFd, F_SETFL, O_NONBLOCK);
  if (savedFlags >= 0) fcntl(lineFd, F_SETFL, savedFlags | O_NONBLOCK);

  Stopper stopper(child);
  if (Signals::terminalEnded()) stopper.stop(outcome.terminalEnded);
  const int64_t stallMs = static_cast<int64_t>(limits.stallSeconds) * 1000;
  const int64_t confirmMs = static_cast<int64_t>(limits.confirmSeconds) * 1000;
  const int64_t answerMs = static_cast<int64_t>(limits.answerSeconds) * 1000;
  const int64_t startedAt = nowMs();
  ZmodemAnswer answer;
  // Until a sender has answered, every byte from the line is kept.
  auto heard = [&](const char* bytes, size_t n) {
    if (answerMs <= 0 || answer.heard()) return;
    if (answer.feed(bytes, n)) {
      outcome.heard.clear();
      outcome.heard.shrink_to_fit();
    } else {
      outcome.heard.append(bytes, n);
    }
  };
  ReceiveProgress received;
  SendProgress sent(limits.uploadSize, limits.blockLength);
  int64_t lastData = nowMs();  // the receiver's last new file data, or the start
  bool lastBlockOut = false;   // the sender is on the file's last block
  // Since then, or since the line's last byte, the time with nothing to
  // send: the wait for an answer. Bytes still going out (the last block on a
  // slow line, or the sender's repeats of it) only hold it up.
  int64_t unanswered = 0;
  int64_t lastTick = nowMs();
  bool sending = false;
  auto readProgress = [&](const std::string& message) {
    if (stallMs > 0 && received.newData(message)) lastData = nowMs();
    if (confirmMs > 0 && !lastBlockOut && sent.onLastBlock(message)) {
      lastBlockOut = true;
      unanswered = 0;
    }
  };
  Pending forProgram, forLine;
  forProgram.add(limits.ahead.data(), limits.ahead.size());
  heard(limits.ahead.data(), limits.ahead.size());
  bool programDone = false;  // the program closed its output: it has ended
  bool inputClosed = false;  // the program no longer reads
  bool lineDown = false;     // the line hung up or failed
  bool progressOpen = true;
  char buffer[16 * 1024];
  while (!programDone || (!forLine.empty() && !lineDown && !outcome.terminalEnded)) {
    pollfd fds[5] = {{lineDown ? -1 : lineFd, 0, 0},
                     {programDone ? -1 : fromFd, 0, 0},
                     {inputClosed || forProgram.empty() ? -1 : toFd, POLLOUT, 0},
                     {progressOpen ? progressFd : -1, POLLIN, 0},
                     {Signals::wakeFd(), POLLIN, 0}};
    if (!lineDown) {
      if (!programDone && forProgram.roomLeft()) fds[0].events |= POLLIN;
      if (!forLine.empty()) fds[0].events |= POLLOUT;
    }
    if (!programDone && forLine.roomLeft()) fds[1].events |= POLLIN;
    const bool watching = !programDone && !stopper.stopping();
    const bool watchStall = watching && stallMs > 0;
    const bool watchConfirm = watching && lastBlockOut && confirmMs > 0;
    if (watchConfirm) {
      const int64_t now = nowMs();
      if (!sending) unanswered += now - lastTick;
      lastTick = now;
      sending = !forLine.empty() || unsentOnLine(lineFd) > 0;
      if (unanswered >= confirmMs) stopper.stop(outcome.unconfirmed);
    } else {
      lastTick = nowMs();
    }
    const int64_t stallLeft = watchStall ? std::max<int64_t>(0, lastData + stallMs - nowMs()) : -1;
    const int64_t confirmLeft = !watchConfirm ? -1
                                : sending     ? kSendingCheckMs
                                              : std::max<int64_t>(0, confirmMs - unanswered);
    const bool watchAnswer = watching && answerMs > 0 && !answer.heard();
    const int64_t answerLeft =
        watchAnswer ? std::max<int64_t>(0, startedAt + answerMs - nowMs()) : -1;
    const int timeout = earliest({stallLeft, confirmLeft, answerLeft, stopper.due()});
    if (poll(fds, 5, timeout) < 0 && errno != EINTR) break;
    if (fds[4].revents & POLLIN) Signals::drain();
    if (Signals::terminalEnded()) stopper.stop(outcome.terminalEnded);
    if (fds[3].revents & (POLLIN | POLLHUP | POLLERR))
      progressOpen = showProgress(progressFd, readProgress);
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(fromFd, buffer, sizeof buffer);
      if (n > 0) {
        forLine.add(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        programDone = true;
      }
    }
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP) && !forProgram.flushTo(toFd)) {
      inputClosed = true;
    }
    if (!lineDown) {
      if (fds[0].revents & POLLIN) {
        ssize_t n = read(lineFd, buffer, sizeof buffer);
        if (n > 0) {
          forProgram.add(buffer, static_cast<size_t>(n));
          heard(buffer, static_cast<size_t>(n));
          unanswered = 0;
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          lineDown = true;
        }
      } else if (fds[0].revents & (POLLHUP | POLLERR)) {
        lineDown = true;
      }
      if (!lineDown && (fds[0].revents & POLLOUT) && !forLine.flushTo(lineFd)) lineDown = true;
      // Without a line the program would only wait for its timeouts.
      if (lineDown && !programDone) stopper.stop(outcome.lineLost);
    }
    if (watchStall && nowMs() - lastData >= stallMs) stopper.stop(outcome.stalled);
    if (watchAnswer && !answer.heard() && nowMs() - startedAt >= answerMs)
      stopper.stop(outcome.noAnswer);
    if (!programDone) stopper.enforce();
  }
  // What it wrote last, before it ended.
  if (progressOpen) showProgress(progressFd, readProgress);
  closeAll();
  if (savedFlags >= 0) fcntl(lineFd, F_SETFL, savedFlags);
  if (lineIsTty) {
    if (!outcome.terminalEnded) tcdrain(lineFd);
    tcsetattr(lineFd, TCSANOW, &saved);
  }
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, stopper.stopping() ? WNOHANG : 0);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return outcome;
    if (Signals::terminalEnded()) stopper.stop(outcome.terminalEnded);
    stopper.enforce();
    if (done == 0) poll(nullptr, 0, 20);
  }
  outcome.status = status;
  // A receiver that ended before any sender answered (it heard its own
  // ZRINIT echoed, say) had no start either.
  if (answerMs > 0 && !answer.heard()) outcome.noAnswer = true;
  if (!outcome.noAnswer) outcome.heard.clear();
  return outcome;
}

}  // namespace Pcz
