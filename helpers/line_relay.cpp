#include "helpers/line_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Pcz {
namespace {

constexpr size_t kBufferLimit = 64 * 1024;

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

[[noreturn]] void becomeProgram(const std::string& path, const std::vector<std::string>& argv,
                                int programEnd, int pczEnd, int lineFd) {
  dup2(STDOUT_FILENO, STDERR_FILENO);
  dup2(programEnd, STDIN_FILENO);
  dup2(programEnd, STDOUT_FILENO);
  close(programEnd);
  close(pczEnd);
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

}  // namespace

int runOnLine(const std::string& path, const std::vector<std::string>& argv, int lineFd) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  const int pczEnd = sv[0], programEnd = sv[1];

  termios saved{};
  const bool lineIsTty = tcgetattr(lineFd, &saved) == 0;
  if (lineIsTty) makeRaw(lineFd);
  const int savedFlags = fcntl(lineFd, F_GETFL);

  pid_t child = fork();
  if (child < 0) {
    close(pczEnd);
    close(programEnd);
    if (lineIsTty) tcsetattr(lineFd, TCSADRAIN, &saved);
    return -1;
  }
  if (child == 0) becomeProgram(path, argv, programEnd, pczEnd, lineFd);
  close(programEnd);
  fcntl(pczEnd, F_SETFL, O_NONBLOCK);
  if (savedFlags >= 0) fcntl(lineFd, F_SETFL, savedFlags | O_NONBLOCK);

  Pending toProgram, toLine;
  bool programDone = false;  // the program closed its end: it has ended
  bool lineDown = false;     // the line hung up or failed
  bool programStopped = false;
  char buffer[16 * 1024];
  while (!programDone || (!toLine.empty() && !lineDown)) {
    pollfd fds[2] = {{lineDown ? -1 : lineFd, 0, 0}, {programDone ? -1 : pczEnd, 0, 0}};
    if (!lineDown) {
      if (!programDone && toProgram.roomLeft()) fds[0].events |= POLLIN;
      if (!toLine.empty()) fds[0].events |= POLLOUT;
    }
    if (!programDone) {
      if (toLine.roomLeft()) fds[1].events |= POLLIN;
      if (!toProgram.empty()) fds[1].events |= POLLOUT;
    }
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(pczEnd, buffer, sizeof buffer);
      if (n > 0) {
        toLine.add(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        programDone = true;
      }
    }
    if (!programDone && (fds[1].revents & POLLOUT) && !toProgram.flushTo(pczEnd)) {
      programDone = true;
    }
    if (lineDown) continue;
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(lineFd, buffer, sizeof buffer);
      if (n > 0) {
        toProgram.add(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        lineDown = true;
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      lineDown = true;
    }
    if (!lineDown && (fds[0].revents & POLLOUT) && !toLine.flushTo(lineFd)) lineDown = true;
    // Without a line the program would only wait for its timeouts.
    if (lineDown && !programDone && !programStopped) {
      kill(child, SIGTERM);
      programStopped = true;
    }
  }
  close(pczEnd);
  if (savedFlags >= 0) fcntl(lineFd, F_SETFL, savedFlags);
  if (lineIsTty) {
    tcdrain(lineFd);
    tcsetattr(lineFd, TCSADRAIN, &saved);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace Pcz
