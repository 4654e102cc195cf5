/*
 * Runs a one-call telnet server on a thread of its own, so that a test can script what the caller
 * receives and check what it sent. Test threads only append to the outgoing bytes or set flags
 * under the mutex, then write to an eventfd that wakes the thread's poll. The thread owns the
 * connection and the libtelnet state: received bytes go through libtelnet, whose events fill the
 * records, and its output joins the same outgoing queue. Each change to the records signals the
 * condition variable that the waiting methods sleep on. A second, simpler listener fills its own
 * accept queue so that further callers get no answer.
 */
#include "test_bbs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "test_servers.h"

namespace {

// Binds to port 0 so that the system picks a free port, then reads the choice back into `port`.
// Failure to create, bind or listen throws, so a constructor using this does not finish with a
// dead listener.
int listenOn127(int backlog, int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

// Each row gives an option, the server's answer about its own side, and its answer about the
// caller's side. Echo is accepted only from the server, terminal type and window size only from
// the caller. The row with -1 ends the table.
const telnet_telopt_t kBinaryServer[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT}, {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {-1, 0, 0},
};
// Differs from the table above only in the BINARY row, which refuses that mode in both directions.
const telnet_telopt_t kTextServer[] = {
    {TELNET_TELOPT_BINARY, TELNET_WONT, TELNET_DONT}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},   {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},     {-1, 0, 0},
};

}  // namespace

TestBbs::TestBbs(BbsOptions options) : options_(std::move(options)) {
  // Listening starts before the thread does, so port() is valid once the constructor returns and a
  // caller can already connect; the backlog holds the call until the thread accepts it.
  listener_ = listenOn127(4, port_);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { run(); });
}

TestBbs::~TestBbs() {
  // The flag is set before the wake-up, so the thread sees it when poll returns. The join comes
  // before the closes because the thread still polls both descriptors.
  stop_ = true;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  thread_.join();
  ::close(listener_);
  ::close(wake_);
}

// Appends under the lock and wakes the thread after releasing it. An empty string adds nothing and
// serves as a plain wake-up.
void TestBbs::queue(const std::string& bytes) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    outgoing_ += bytes;
  }
  // An eventfd takes writes of exactly eight bytes, hence the 64-bit value.
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
}

void TestBbs::send(const std::string& data) {
  if (!options_.telnet) return queue(data);
  std::string escaped;
  // A data byte 0xFF would be read as the start of a telnet command, so it goes out twice: a,
  // 0xFF, b becomes four bytes.
  for (char c : data) {
    escaped += c;
    if (static_cast<unsigned char>(c) == 0xFF) escaped += c;
  }
  queue(escaped);
}

void TestBbs::sendRaw(const std::string& bytes) { queue(bytes); }

void TestBbs::sendSynch() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The offset is taken before the append so that it points at IAC. With 10 bytes already
    // queued, IAC is at offset 10 and DM at 11.
    urgentAt_.push_back(outgoing_.size());
    outgoing_ += static_cast<char>(TELNET_IAC);
    outgoing_ += static_cast<char>(TELNET_DM);
  }
  queue("");
}

// Only records the wish. The thread shuts its side down once everything queued has been sent, so
// data sent just before a hang-up still arrives.
void TestBbs::hangUp() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    hangUpAsked_ = true;
  }
  queue("");
}

void TestBbs::eventThunk(telnet_t*, void* event, void* self) {
  static_cast<TestBbs*>(self)->onTelnet(event);
}

// Runs on the BBS thread, called from inside libtelnet. Asking for the terminal type below makes
// libtelnet raise a send event at once, which enters this method again while the lock is held.
void TestBbs::onTelnet(void* raw) {
  auto* event = static_cast<telnet_event_t*>(raw);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (event->type) {
    case TELNET_EV_DATA:
      received_.append(event->data.buffer, event->data.size);
      // The echo is only gathered here; run() later passes it through telnet_send, which escapes
      // it like other data.
      if (options_.echo) replies_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      // These bytes are already encoded. No wake-up is needed, since the loop on this same thread
      // collects them on its next pass.
      outgoing_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      // Once the caller agrees to give its terminal type, the name itself still has to be asked
      // for.
      if (event->neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_IS) terminalType_ = event->ttype.name;
      break;
    case TELNET_EV_IAC:
      if (event->iac.cmd == TELNET_BREAK) ++breaks_;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      // The window size is two 16-bit numbers, high byte first: 0, 80, 0, 24 gives 80 columns and
      // 24 rows. The bytes are read as unsigned, so values from 128 up do not turn negative.
      if (event->sub.telopt == TELNET_TELOPT_NAWS && event->sub.size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(event->sub.buffer);
        columns_ = b[0] * 256 + b[1];
        rows_ = b[2] * 256 + b[3];
      }
      break;
    default:
      break;
  }
  changed_.notify_all();
}

void TestBbs::run() {
  int connection = -1;
  // Takes one connection and then leaves the listener alone. The 100 ms limit on poll means the
  // stop flag is noticed even without a wake-up.
  while (!stop_ && connection < 0) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    ::poll(fds, 2, 100);
    if (fds[0].revents & POLLIN) connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  if (connection < 0) return;
  ::fcntl(connection, F_SETFL, O_NONBLOCK);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    connected_ = true;
  }
  changed_.notify_all();

  // libtelnet's callbacks take the lock themselves; it is not held around them.
  auto handler = [](telnet_t* t, telnet_event_t* e, void* self) { eventThunk(t, e, self); };
  if (options_.telnet) {
    // The object is handed over as the user pointer and comes back in each event, which is how the
    // static thunk finds it.
    telnet_ = telnet_init(options_.binary ? kBinaryServer : kTextServer, handler, 0, this);
    if (options_.binary) {
      // The offers and the greeting both pass through libtelnet into the outgoing queue in this
      // order, so the caller sees the negotiation before the welcome text.
      telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
      telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    }
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    telnet_send(telnet_, options_.greeting.data(), options_.greeting.size());
  } else {
    // In plain mode telnet_ stays null, and the receiving code below uses that to take the bytes
    // as they are.
    queue(options_.greeting);
  }

  // Bytes are moved here from the shared queue so that the socket can be written without holding
  // the lock.
  std::string pending;
  std::vector<size_t> pendingUrgent;  // offsets in pending, in order
  bool closing = false;
  bool shutDown = false;
  while (!stop_) {
    std::string echo;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // The echo is encoded first, so its bytes are in outgoing_ when that is collected just below
      // and leave in the same pass.
      echo.swap(replies_);
    }
    if (!echo.empty()) telnet_send(telnet_, echo.data(), echo.size());
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Offsets are shifted before the append, while pending still has its old size: with 5 bytes
      // left over, an urgent byte at 10 in the new data is at 15.
      for (size_t at : urgentAt_) pendingUrgent.push_back(pending.size() + at);
      urgentAt_.clear();
      pending += outgoing_;
      outgoing_.clear();
      // Read under the same lock as the queue, so whatever was queued before the hang-up is
      // already in pending when the flag is seen.
      closing = hangUpAsked_;
    }
    if (closing && pending.empty() && !shutDown) {
      // A polite close: no more from us, then wait for the caller to go.
      ::shutdown(connection, SHUT_WR);
      shutDown = true;
    }
    // Writability is asked for only when there is something to send; an idle socket is nearly
    // always writable and would make poll return at once, over and over.
    pollfd fds[2] = {{connection, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0},
                     {wake_, POLLIN, 0}};
    ::poll(fds, 2, 100);
    if (fds[1].revents & POLLIN) {
      // One read resets the counter however many wake-ups have piled up. Left unread, it would
      // keep poll from sleeping.
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
    }
    if (!pending.empty()) {
      // An urgent byte goes alone, so it is the one the urgent pointer marks.
      const bool urgent = !pendingUrgent.empty() && pendingUrgent.front() == 0;
      // With an urgent byte at offset 15, the first send stops after at most 15 bytes, the next
      // carries that byte alone, and the rest follows.
      const size_t length = urgent                  ? 1
                            : pendingUrgent.empty() ? pending.size()
                                                    : pendingUrgent.front();
      const ssize_t n =
          ::send(connection, pending.data(), length, MSG_NOSIGNAL | (urgent ? MSG_OOB : 0));
      // A failed send leaves pending as it was for the next pass, and a partial one removes only
      // what went out.
      if (n > 0) {
        pending.erase(0, static_cast<size_t>(n));
        // The entry for the byte just sent is removed before the subtraction, because its offset 0
        // minus 1 would wrap. The others are at least as large as n, since a send does not run
        // past the next urgent byte.
        if (urgent) pendingUrgent.erase(pendingUrgent.begin());
        for (size_t& at : pendingUrgent) at -= static_cast<size_t>(n);
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        bytesSent_ += n;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      // Hang-up and error events come here too, so that recv tells whether data is left, the
      // caller has closed, or the connection failed.
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n > 0) {
        if (telnet_) {
          telnet_recv(telnet_, buffer, static_cast<size_t>(n));
        } else {
          std::lock_guard<std::recursive_mutex> lock(mutex_);
          received_.append(buffer, static_cast<size_t>(n));
          if (options_.echo) outgoing_.append(buffer, static_cast<size_t>(n));
          changed_.notify_all();
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Set on an orderly close and on a real error alike; a read that merely found nothing or
        // was interrupted goes round again.
        callerClosed_ = true;
        changed_.notify_all();
        break;
      }
    }
  }
  ::close(connection);
  if (telnet_) telnet_free(telnet_);
  telnet_ = nullptr;
}

// The condition runs with the lock held. The mutex is recursive, so the condition may call the
// locking getters of this class. Do not call this with the lock already held: the wait releases
// one level only, and the thread could not record anything.
bool TestBbs::waitUntil(const std::function<bool()>& condition, double seconds) {
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds), condition);
}

bool TestBbs::waitForData(const std::string& needle, double seconds) {
  // Searches everything received so far, so text split over several reads is found, and so is text
  // that came before the call.
  return waitUntil([&] { return received_.find(needle) != std::string::npos; }, seconds);
}

std::string TestBbs::received() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return received_;
}
std::string TestBbs::terminalType() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return terminalType_;
}
int TestBbs::windowColumns() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Stays 0 until the caller has reported its window size.
  return columns_;
}
int TestBbs::breaks() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return breaks_;
}

int TestBbs::windowRows() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rows_;
}
bool TestBbs::connected() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return connected_;
}
bool TestBbs::callerClosed() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return callerClosed_;
}
long long TestBbs::bytesSent() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Counts what the socket accepted, including negotiation and doubled IAC bytes, so it can exceed
  // the length of the data a test sent.
  return bytesSent_;
}

// Not a port of the system's range for outgoing connections and port 0:
// a listener of a test running beside this one (the libssh server) may be
// given it the moment it is closed, and take the call meant to be refused.
int refusedPort() { return freePort(); }

SilentListener::SilentListener() {
  listener_ = listenOn127(0, port_);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  // Connections that complete fill the accept queue; once one stays pending,
  // the next caller's SYN goes unanswered.
  for (int i = 0; i < 8; ++i) {
    // Non-blocking, so that connect returns at once and poll decides below whether the connection
    // completes.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Kept open until destruction, because the filled queue has to stay filled for as long as the
    // listener is in use.
    fillers_.push_back(fd);
    pollfd p{fd, POLLOUT, 0};
    // No event within 100 ms means this connection is still waiting, so the queue is full and no
    // more are needed.
    if (::poll(&p, 1, 100) == 0) break;
  }
}

SilentListener::~SilentListener() {
  for (int fd : fillers_) ::close(fd);
  ::close(listener_);
}
