#include "modem/dialler.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace Modem {

// The worker and the modem thread both hold this; whichever lets go last
// closes the event descriptor, so a lookup that outlives an abandoned dial
// writes to nothing that has gone.
struct AddressLookup {
  int event = -1;
  std::mutex mutex;
  bool done = false;
  bool failed = false;
  std::vector<sockaddr_storage> addresses;
  std::vector<socklen_t> lengths;

  ~AddressLookup() {
    if (event >= 0) ::close(event);
  }
};

namespace {

void lookUp(std::shared_ptr<AddressLookup> lookup, std::string host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;  // literal addresses are always tried
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  {
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->failed = rc != 0;
    for (addrinfo* a = rc == 0 ? found : nullptr; a; a = a->ai_next) {
      sockaddr_storage address{};
      std::memcpy(&address, a->ai_addr, a->ai_addrlen);
      lookup->addresses.push_back(address);
      lookup->lengths.push_back(a->ai_addrlen);
    }
    lookup->done = true;
  }
  if (found) ::freeaddrinfo(found);
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(lookup->event, &one, sizeof one);
}

void closeSocket(DialAttempt& attempt) {
  if (attempt.socket >= 0) ::close(attempt.socket);
  attempt.socket = -1;
}

// Starts connecting to the next address; false when none is left.
bool tryNextAddress(DialAttempt& attempt) {
  while (attempt.next < attempt.addresses.size()) {
    const size_t i = attempt.next++;
    const auto* address = reinterpret_cast<const sockaddr*>(&attempt.addresses[i]);
    attempt.socket = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (attempt.socket < 0) continue;
    const int one = 1;
    ::setsockopt(attempt.socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A telnet server's Synch sends its IAC as urgent data; kept in the
    // stream, libtelnet sees IAC DM whole and drops it.
    ::setsockopt(attempt.socket, SOL_SOCKET, SO_OOBINLINE, &one, sizeof one);
    if (::connect(attempt.socket, address, attempt.lengths[i]) == 0 || errno == EINPROGRESS) {
      return true;
    }
    if (errno == ECONNREFUSED) attempt.refused = true;
    closeSocket(attempt);
  }
  return false;
}

DialStatus failure(const DialAttempt& attempt) {
  return attempt.refused ? DialStatus::Busy : DialStatus::NoCarrier;
}

}  // namespace

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void startDial(DialAttempt& attempt, const DialTarget& target, double deadline) {
  abortDial(attempt);
  attempt = DialAttempt{};
  attempt.deadline = deadline;
  auto lookup = std::make_shared<AddressLookup>();
  lookup->event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (lookup->event < 0) return;  // advanceDial reports NO CARRIER
  try {
    std::thread(lookUp, lookup, target.host, target.port).detach();
  } catch (...) {
    return;
  }
  attempt.lookup = lookup;
}

pollfd dialPollFd(const DialAttempt& attempt) {
  if (attempt.socket >= 0) return {attempt.socket, POLLOUT, 0};
  if (attempt.lookup) return {attempt.lookup->event, POLLIN, 0};
  return {-1, 0, 0};
}

DialStatus advanceDial(DialAttempt& attempt, double now) {
  if (attempt.lookup) {
    bool done = false;
    bool failed = false;
    {
      std::lock_guard<std::mutex> lock(attempt.lookup->mutex);
      done = attempt.lookup->done;
      failed = attempt.lookup->failed;
      if (done) {
        attempt.addresses = attempt.lookup->addresses;
        attempt.lengths = attempt.lookup->lengths;
      }
    }
    if (!done) {
      if (now < attempt.deadline) return DialStatus::InProgress;
      attempt.lookup.reset();
      return DialStatus::NoAnswer;
    }
    attempt.lookup.reset();
    if (failed || attempt.addresses.empty()) return DialStatus::NoCarrier;
    if (!tryNextAddress(attempt)) return failure(attempt);
  }
  while (attempt.socket >= 0) {
    pollfd p{attempt.socket, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) {
      if (now >= attempt.deadline) {
        closeSocket(attempt);
        return DialStatus::NoAnswer;
      }
      return DialStatus::InProgress;
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(attempt.socket, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0) return DialStatus::Connected;
    if (error == ECONNREFUSED) attempt.refused = true;
    closeSocket(attempt);
    if (!tryNextAddress(attempt)) return failure(attempt);
  }
  return failure(attempt);
}

void abortDial(DialAttempt& attempt) {
  closeSocket(attempt);
  attempt.lookup.reset();
}

}  // namespace Modem
