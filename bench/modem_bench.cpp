// Received bytes per second through the virtual modem: a far side on
// 127.0.0.1 sends blocks of data as fast as the modem takes them, and the
// terminal's end reads them. The telnet call's data holds no IAC and no CR,
// so what arrives is what was sent.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchmark_figures.h"
#include "modem/modem.h"

namespace {

constexpr size_t kBlock = 1 << 20;

void fail(const char* what) {
  std::fprintf(stderr, "bench_modem: %s\n", what);
  std::abort();
}

// Reads until `needle` has arrived on `fd`.
void await(int fd, const std::string& needle) {
  std::string seen;
  char buffer[4096];
  while (seen.find(needle) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) fail(("no " + needle).c_str());
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) fail("the modem closed");
    seen.append(buffer, static_cast<size_t>(n));
  }
}

void sendAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// One call: the far side's listener and its accepted connection, the
// terminal's end of the modem on line.
struct Call {
  int listener = -1;
  int far = -1;
  int terminal = -1;
  std::thread drain;  // takes whatever the modem sends the far side

  explicit Call(const char* prefix) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      fail("no listener");
    }
    terminal = Modem::open({});
    if (terminal < 0) fail("no modem");
    const std::string dial = std::string("ATE0DT") + prefix +
                             "127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "\r";
    sendAll(terminal, dial.data(), dial.size());
    far = ::accept(listener, nullptr, nullptr);
    if (far < 0) fail("no call");
    await(terminal, "CONNECT 2400\r\n");
    const int fd = far;
    drain = std::thread([fd] {
      char buffer[4096];
      while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
    });
  }
  ~Call() {
    ::close(terminal);
    ::shutdown(far, SHUT_RDWR);
    drain.join();
    ::close(far);
    ::close(listener);
  }
};

void receive(benchmark::State& state, const char* prefix) {
  Call call(prefix);
  std::string block(kBlock, 0);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(' ' + i % 90);
  std::vector<char> buffer(65536);
  for (auto _ : state) {
    std::thread sender([&] { sendAll(call.far, block.data(), block.size()); });
    size_t got = 0;
    while (got < kBlock) {
      const ssize_t n = ::recv(call.terminal, buffer.data(), buffer.size(), 0);
      if (n <= 0) fail("the modem closed");
      got += static_cast<size_t>(n);
    }
    sender.join();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBlock));
}

void BM_ReceiveTelnet(benchmark::State& state) { receive(state, ""); }
BENCHMARK(BM_ReceiveTelnet)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReceivePlainTcp(benchmark::State& state) { receive(state, "="); }
BENCHMARK(BM_ReceivePlainTcp)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchmarkFigures figures = runBenchmarks(argc, argv);
  auto& rates = figures.megabytesPerSecond;
  if (rates.count("BM_ReceiveTelnet") && rates.count("BM_ReceivePlainTcp")) {
    std::printf("summary: received through the modem: telnet %.1f MB/s, plain TCP %.1f MB/s\n",
                rates["BM_ReceiveTelnet"], rates["BM_ReceivePlainTcp"]);
  }
  return 0;
}
