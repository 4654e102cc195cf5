#include "host/linux/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "host/linux/pass_time.h"
#include "host/linux/sleep_hand_off.h"

namespace Wakeup {
namespace {
int created() {
  static const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return descriptor;
}
// Made before any thread or handler can ask for it.
const int kEarly = created();
// The serial reader's hand-off of received bytes to TerminalInput::wait.
SleepHandOff received;
}  // namespace

int fd() { return created(); }

void signal() {
  const uint64_t one = 1;
  if (kEarly < 0) return;
  [[maybe_unused]] ssize_t n = write(kEarly, &one, sizeof one);
}

void drain() {
  uint64_t value;
  [[maybe_unused]] ssize_t n = read(fd(), &value, sizeof value);
}

void handOver() {
  if (received.handOver()) signal();
}
}  // namespace Wakeup

namespace TerminalInput {
namespace {
constexpr int64_t kPumpInterval = 500;  // microseconds between questions when busy

int inputFd = -1;  // none until the host starts
KeyDecoder keys;
int64_t lastPump = 0;
bool gone = false;

// Reads what the terminal has sent; `ready` when poll has just said so.
void readAvailable(bool ready) {
  uint8_t buffer[512];
  for (;;) {
    if (!ready) {
      pollfd p{inputFd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      if (p.revents & (POLLERR | POLLNVAL)) {
        gone = true;
        break;
      }
      if (!(p.revents & (POLLIN | POLLHUP))) break;
    }
    ready = false;
    const ssize_t n = read(inputFd, buffer, sizeof buffer);
    if (n > 0) {
      keys.feed(buffer, static_cast<size_t>(n), monotonicMicros());
      if (static_cast<size_t>(n) < sizeof buffer) break;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    gone = true;  // end of file or EIO: the terminal has closed
    break;
  }
}
}  // namespace

void setFd(int fd, bool utf8) {
  inputFd = fd;
  keys.setUtf8(utf8);
  keys.clear();
  gone = false;
}

int fd() { return inputFd; }
KeyDecoder& decoder() { return keys; }
bool hungUp() { return gone; }

void pump(bool now) {
  // A busy poll shares the pass's clock reading; asked for now, it reads.
  const int64_t t = now ? monotonicMicros() : PassTime::micros();
  if (!now && t - lastPump < kPumpInterval) return;
  lastPump = t;
  if (!gone && inputFd >= 0) readAvailable(false);
  keys.expire(monotonicMicros());
}

void wait(int64_t micros) {
  if (auto deadline = keys.deadline())
    micros = std::min(micros, std::max<int64_t>(0, *deadline - monotonicMicros()));
  micros = std::max<int64_t>(0, micros);
  // Bytes that came while the caller was busy end the wait before it begins.
  if (!Wakeup::received.startSleep()) micros = 0;
  pollfd p[2] = {{gone ? -1 : inputFd, POLLIN, 0}, {Wakeup::fd(), POLLIN, 0}};
  const timespec timeout{static_cast<time_t>(micros / 1000000),
                         static_cast<long>(micros % 1000000) * 1000};
  const int ready = ppoll(p, 2, &timeout, nullptr);
  Wakeup::received.endSleep();
  if (ready > 0) {
    if (p[1].revents & POLLIN) Wakeup::drain();
    if (p[0].revents & (POLLERR | POLLNVAL)) gone = true;
    if (!gone && (p[0].revents & (POLLIN | POLLHUP))) readAvailable(true);
  }
  // Time went by: what follows reads the clock afresh.
  PassTime::release();
  lastPump = monotonicMicros();
  keys.expire(lastPump);
}
}  // namespace TerminalInput
