// The terminal's end of a virtual modem for tests: type bytes, wait for what
// comes back.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "modem/modem.h"

class ModemTerminal {
 public:
  explicit ModemTerminal(Modem::Options options = {}) : fd_(Modem::open(options)) {}
  ~ModemTerminal() { close(); }
  ModemTerminal(const ModemTerminal&) = delete;
  ModemTerminal& operator=(const ModemTerminal&) = delete;

  int fd() const { return fd_; }
  // The DTR drop; returns once the modem has hung up and ended.
  void close() {
    if (fd_ >= 0) Modem::close(fd_);
    fd_ = -1;
  }

  void type(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Waits until `needle` has arrived; takes everything up to and including
  // it, so the next expect looks at what came after. False on timeout.
  bool expect(const std::string& needle, double seconds = 5) {
    const auto end = deadline(seconds);
    while (true) {
      size_t at = seen_.find(needle);
      if (at != std::string::npos) {
        before_ = seen_.substr(0, at);
        seen_.erase(0, at + needle.size());
        return true;
      }
      if (!readSome(end)) return false;
    }
  }
  // What came before the needle of the last successful expect.
  const std::string& before() const { return before_; }
  // What has arrived and no expect has taken yet: for a failure's message.
  const std::string& unread() const { return seen_; }

  // Reads until `count` bytes have arrived; takes them.
  std::string readBytes(size_t count, double seconds = 5) {
    const auto end = deadline(seconds);
    while (seen_.size() < count && readSome(end)) {
    }
    std::string out = seen_.substr(0, std::min(count, seen_.size()));
    seen_.erase(0, out.size());
    return out;
  }

  // Everything that arrives until the line has been quiet for `quiet`.
  std::string drain(double quiet = 0.2) {
    while (readSome(deadline(quiet))) {
    }
    std::string out;
    out.swap(seen_);
    return out;
  }

 private:
  using clock = std::chrono::steady_clock;
  static clock::time_point deadline(double seconds) {
    return clock::now() +
           std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
  }
  bool readSome(clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  std::string seen_;
  std::string before_;
};
