// The modem: Modem::open starts its thread, which runs one poll loop over
// the terminal's socketpair, the call's socket and the dialler. Flow control
// both ways is by not reading: while the terminal has not taken what waits
// for it, nothing more is read from the far side (TCP holds it back), and
// while the far side is not taking our data, the terminal is not read.
#include "modem/modem.h"

#include <openssl/crypto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "modem/modem_session.h"

namespace Modem {
namespace {

constexpr size_t kChunk = kLinkChunk;
// Received data waiting for the terminal beyond which the far side is not read.
constexpr size_t kTerminalBacklog = 4096;
// Output (echo, results) waiting for a terminal that sends but never reads.
constexpr size_t kTerminalOverflow = 65536;
// Data waiting for the far side beyond which the terminal is not read.
constexpr size_t kNetworkBacklog = 65536;

// Where the terminal asks its modem for a break: the terminal's thread
// raises the question and waits, the modem thread answers it on its next
// turn, since only that thread touches the call.
struct BreakDesk {
  int wake = -1;  // eventfd in the modem thread's poll
  std::mutex mutex;
  std::condition_variable answered;
  bool asked = false;
  bool answer = false;
  int question = 0;  // counts the questions, so an answer is never taken for the next
  int answeredQuestion = 0;
  ~BreakDesk() {
    if (wake >= 0) ::close(wake);
  }
};
// The desks by the terminal's end of each modem's socketpair.
std::mutex desksMutex;
std::map<int, std::shared_ptr<BreakDesk>> desks;

void forgetDesk(int terminal) {
  std::lock_guard<std::mutex> lock(desksMutex);
  desks.erase(terminal);
}

void answerBreak(Session& session, BreakDesk& desk) {
  uint64_t count;
  [[maybe_unused]] ssize_t n = ::read(desk.wake, &count, sizeof count);
  std::lock_guard<std::mutex> lock(desk.mutex);
  if (!desk.asked) return;
  Link& link = session.link;
  desk.answer = session.mode == Mode::Online && session.callUp && link.socket >= 0 &&
                link.kind->sendBreak(link);
  desk.asked = false;
  desk.answeredQuestion = desk.question;
  desk.answered.notify_all();
}

void flush(Session& session) {
  Link& link = session.link;
  if (link.socket >= 0 && !link.toNetwork.empty() && link.kind->flush(link) == Io::Failed) {
    carrierLost(session);
  }
  if (writeSome(session.terminal, session.toTerminal) == Io::Failed) {
    session.terminalClosed = true;
  }
}

bool terminalReadable(const Session& session) {
  if (session.mode == Mode::Online) return session.link.toNetwork.size() < kNetworkBacklog;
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
  const bool asking = session.mode == Mode::Dialling && session.link.question.open;
  if (session.mode == Mode::Online || asking) {
    const double deadline = escapeDeadline(session.escape);
    if (deadline >= 0) consider(deadline - now);
    if (session.mode == Mode::Online && session.pacer.on &&
        session.toTerminal.size() < kTerminalBacklog && pacerAllowance(session.pacer, now) == 0) {
      consider(pacerWait(session.pacer));
    }
  }
  if (session.mode == Mode::Dialling && !session.link.question.open)
    consider(session.dial.deadline - now);
  if (networkReadable(session, now) && session.link.holding) consider(0);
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

void receive(Session& session, double now) {
  const Received received =
      readNetwork(session, std::min(kChunk, pacerAllowance(session.pacer, now)));
  pacerTake(session.pacer, received.bytes);
  if (received.ended) carrierLost(session);
}

// While a link's handshake runs, its connection both ways.
pollfd handshakePollFd(const Session& session) {
  const Link& link = session.link;
  return {link.socket, static_cast<short>(POLLIN | (link.toNetwork.empty() ? 0 : POLLOUT)), 0};
}

// Whether a modem's thread has ended, for Modem::close to wait on.
struct Ending {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};
std::mutex runningMutex;
std::map<int, std::shared_ptr<Ending>> running;  // by the terminal's end

// The thread's body: serves the terminal end until the terminal's end of the
// socketpair closes; then hangs up and closes `terminal`, the modem's end.
void runModem(const Options& options, int terminal, std::shared_ptr<BreakDesk> desk,
              std::shared_ptr<Ending> ending) {
  Session session;
  session.options = options;
  session.terminal = terminal;
  double (*const clock)() = options.clock ? options.clock : steadySeconds;

  while (!session.terminalClosed) {
    double now = clock();
    checkTimers(session, now);
    flush(session);
    if (session.terminalClosed) break;

    pollfd fds[4] = {};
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
      if (!session.link.toNetwork.empty()) events |= POLLOUT;
      if (events) fds[1] = pollfd{session.link.socket, events, 0};
    }
    fds[2] = pollfd{-1, 0, 0};
    if (session.mode == Mode::Dialling && !session.link.question.open) {
      fds[2] = session.link.socket >= 0 ? handshakePollFd(session) : dialPollFd(session.dial);
    }

    fds[3] = pollfd{desk->wake, POLLIN, 0};

    const int ready = ::poll(fds, 4, pollTimeout(session, now));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    now = clock();
    if (fds[0].revents & POLLIN) readTerminal(session, now);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) session.terminalClosed = true;
    if (session.terminalClosed) break;
    if (fds[3].revents & POLLIN) answerBreak(session, *desk);

    const short call = session.callUp && fds[1].fd == session.link.socket ? fds[1].revents : 0;
    if (session.mode == Mode::Online && networkReadable(session, now)) {
      // What arrived before a close or a reset is read first.
      if ((call & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) || session.link.holding)
        receive(session, now);
    } else if (call & (POLLRDHUP | POLLHUP | POLLERR)) {
      carrierLost(session);
    }
    if (options.status) options.status->setCallUp(session.callUp);
  }

  hangUpCall(session);
  {
    std::lock_guard<std::mutex> lock(desksMutex);
    for (auto at = desks.begin(); at != desks.end(); ++at) {
      if (at->second == desk) {
        desks.erase(at);
        break;
      }
    }
  }
  if (options.status) options.status->setCallUp(false);
  ::close(terminal);
  // What OpenSSL keeps for this thread (its random generators, its error
  // queue) goes now: the program may end as soon as it hears the thread
  // has, before the thread's own exit would free it.
  OPENSSL_thread_stop();
  std::lock_guard<std::mutex> lock(ending->mutex);
  ending->ended = true;
  ending->changed.notify_all();
}
}  // namespace

void Status::tellTerminal(const std::string& type, int columns, int rows) {
  const std::lock_guard<std::mutex> lock(mutex_);
  type_ = type;
  columns_ = columns;
  rows_ = rows;
}

void Status::terminal(std::string& type, int& columns, int& rows) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  type = type_;
  columns = columns_;
  rows = rows_;
}

Options optionsFromEnvironment(int lineSpeed) {
  Options options;
  options.lineSpeed = lineSpeed;
  const char* pace = std::getenv("ORVANE_MODEM_PACE");
  options.pace = pace && std::strcmp(pace, "1") == 0;
  return options;
}

int open(const Options& options) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  Options chosen = options;
  if (!chosen.pace) chosen.pace = optionsFromEnvironment(chosen.lineSpeed).pace;
  auto desk = std::make_shared<BreakDesk>();
  desk->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (desk->wake < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    errno = error;
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(desksMutex);
    desks[ends[0]] = desk;
  }
  auto ending = std::make_shared<Ending>();
  try {
    std::thread(runModem, chosen, ends[1], desk, ending).detach();
  } catch (const std::system_error& error) {
    forgetDesk(ends[0]);
    ::close(ends[0]);
    ::close(ends[1]);
    errno = error.code().value() ? error.code().value() : EAGAIN;
    return -1;
  } catch (...) {
    forgetDesk(ends[0]);
    ::close(ends[0]);
    ::close(ends[1]);
    errno = ENOMEM;
    return -1;
  }
  std::lock_guard<std::mutex> lock(runningMutex);
  running[ends[0]] = ending;
  return ends[0];
}

bool sendBreak(int terminal) {
  std::shared_ptr<BreakDesk> desk;
  {
    std::lock_guard<std::mutex> lock(desksMutex);
    const auto found = desks.find(terminal);
    if (found == desks.end()) return false;
    desk = found->second;
  }
  std::unique_lock<std::mutex> lock(desk->mutex);
  desk->asked = true;
  const int question = ++desk->question;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(desk->wake, &one, sizeof one);
  const bool came = desk->answered.wait_for(lock, std::chrono::seconds(1),
                                            [&] { return desk->answeredQuestion == question; });
  desk->asked = false;
  return came && desk->answer;
}

void close(int terminal) {
  std::shared_ptr<Ending> ending;
  {
    std::lock_guard<std::mutex> lock(runningMutex);
    if (auto found = running.find(terminal); found != running.end()) {
      ending = found->second;
      running.erase(found);
    }
  }
  ::close(terminal);
  if (!ending) return;
  // The thread ends within milliseconds of the close; the bound is for a
  // machine so loaded that it does not get to run.
  std::unique_lock<std::mutex> lock(ending->mutex);
  ending->changed.wait_for(lock, std::chrono::seconds(5), [&] { return ending->ended; });
}

}  // namespace Modem
