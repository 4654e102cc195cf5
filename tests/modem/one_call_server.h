// A server on 127.0.0.1 for the modem's tests that takes one call and runs
// the test's own script on it, on a thread of its own, blocking as it likes;
// the connection is closed when the script returns.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

class OneCallServer {
 public:
  explicit OneCallServer(std::function<void(int)> script) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        ::listen(listener_, 1))
      throw std::runtime_error("listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, script] {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return;
      const int call = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (call < 0) return;
      script(call);
      ::close(call);
    });
  }
  ~OneCallServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  OneCallServer(const OneCallServer&) = delete;
  OneCallServer& operator=(const OneCallServer&) = delete;
  int port() const { return port_; }

  // Blocking helpers for scripts; each gives up after a few seconds.
  static std::string read(int fd, size_t count) {
    std::string got;
    while (got.size() < count) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      char c[4096];
      const ssize_t n = ::recv(fd, c, std::min(sizeof c, count - got.size()), 0);
      if (n <= 0) break;
      got.append(c, static_cast<size_t>(n));
    }
    return got;
  }
  // Reads until `nuls` NUL bytes have come.
  static std::string readNuls(int fd, int nuls) {
    std::string got;
    while (nuls > 0) {
      const std::string c = read(fd, 1);
      if (c.empty()) break;
      got += c;
      if (c[0] == '\0') --nuls;
    }
    return got;
  }
  static void write(int fd, const std::string& bytes, int flags = 0) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | flags);
  }
  // Waits until the caller hangs up.
  static void waitForClose(int fd) {
    while (!read(fd, 1).empty()) {
    }
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};
