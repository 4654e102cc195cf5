// The modem thread: one poll loop over the terminal's socketpair, the call's
// socket and the dialler. Flow control both ways is by not reading: while
// the terminal has not taken what waits for it, nothing more is read from
// the far side (TCP holds it back), and while the far side is not taking our
// data, the terminal is not read.
#include "host/modem/modem_loop.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "host/modem/modem_session.h"

namespace Modem {
namespace {

constexpr size_t kChunk = 4096;
// Received data waiting for the terminal beyond which the far side is not read.
constexpr size_t kTerminalBacklog = 4096;
// Output (echo, results) waiting for a terminal that sends but never reads.
constexpr size_t kTerminalOverflow = 65536;
// Data waiting for the far side beyond which the terminal is not read.
constexpr size_t kNetworkBacklog = 65536;

enum class Io { Ok, Blocked, Failed };

Io writeSome(int fd, Text& pending) {
  while (!pending.empty()) {
    const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      pending.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return Io::Blocked;
    } else {
      return Io::Failed;
    }
  }
  return Io::Ok;
}

void flush(Session& session) {
  if (session.callUp && writeSome(session.socket, session.toNetwork) == Io::Failed) {
    carrierLost(session);
  }
  if (writeSome(session.terminal, session.toTerminal) == Io::Failed) {
    session.terminalClosed = true;
  }
}

bool terminalReadable(const Session& session) {
  if (session.mode == Mode::Online) return session.toNetwork.size() < kNetworkBacklog;
  return session.toTerminal.size() < kTerminalOverflow;
}

bool networkReadable(Session& session, double now) {
  return session.mode == Mode::Online && session.toTerminal.size() < kTerminalBacklog &&
         pacerAllowance(session.pacer, now) > 0;
}

// Milliseconds until the next timer is due, -1 for none.
int pollTimeout(Session& session, double now) {
  double wait = -1;
  auto consider = [&](double seconds) {
    seconds = std::max(0.0, seconds);
    if (wait < 0 || seconds < wait) wait = seconds;
  };
  if (session.mode == Mode::Online) {
    const double deadline = escapeDeadline(session.escape);
    if (deadline >= 0) consider(deadline - now);
    if (session.pacer.on && session.toTerminal.size() < kTerminalBacklog &&
        pacerAllowance(session.pacer, now) == 0) {
      consider(pacerWait(session.pacer));
    }
  }
  if (session.mode == Mode::Dialling) consider(session.dial.deadline - now);
  if (wait < 0) return -1;
  return static_cast<int>(std::ceil(wait * 1000));
}

void readTerminal(Session& session, double now) {
  char buffer[kChunk];
  const ssize_t n = ::recv(session.terminal, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    terminalBytes(session, buffer, static_cast<size_t>(n), now);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    session.terminalClosed = true;
  }
}

void readNetwork(Session& session, double now) {
  char buffer[kChunk];
  const size_t allowed = std::min(sizeof buffer, pacerAllowance(session.pacer, now));
  const ssize_t n = ::recv(session.socket, buffer, allowed, MSG_DONTWAIT);
  if (n > 0) {
    pacerTake(session.pacer, static_cast<size_t>(n));
    networkBytes(session, buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    carrierLost(session);
  }
}

}  // namespace

void runModem(const Options& options, int terminal) {
  Session session;
  session.options = options;
  session.terminal = terminal;

  while (!session.terminalClosed) {
    double now = steadySeconds();
    checkTimers(session, now);
    flush(session);
    if (session.terminalClosed) break;

    pollfd fds[3] = {};
    fds[0].fd = session.terminal;
    fds[0].events =
        (terminalReadable(session) ? POLLIN : 0) | (session.toTerminal.empty() ? 0 : POLLOUT);
    fds[1].fd = -1;
    if (session.callUp) {
      // Online, the far side's close is seen by reading; in command mode the
      // call is only watched, and a close there is NO CARRIER at once.
      short events = 0;
      if (session.mode != Mode::Online) {
        events |= POLLRDHUP;
      } else if (networkReadable(session, now)) {
        events |= POLLIN | POLLRDHUP;
      }
      if (!session.toNetwork.empty()) events |= POLLOUT;
      if (events) fds[1] = pollfd{session.socket, events, 0};
    }
    fds[2] = session.mode == Mode::Dialling ? dialPollFd(session.dial) : pollfd{-1, 0, 0};

    const int ready = ::poll(fds, 3, pollTimeout(session, now));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    now = steadySeconds();
    if (fds[0].revents & POLLIN) readTerminal(session, now);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) session.terminalClosed = true;
    if (session.terminalClosed) break;

    const short call = session.callUp && fds[1].fd == session.socket ? fds[1].revents : 0;
    if (session.mode == Mode::Online && networkReadable(session, now)) {
      // What arrived before a close or a reset is read first.
      if (call & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) readNetwork(session, now);
    } else if (call & (POLLRDHUP | POLLHUP | POLLERR)) {
      carrierLost(session);
    }
  }

  hangUpCall(session);
  ::close(terminal);
}

}  // namespace Modem
