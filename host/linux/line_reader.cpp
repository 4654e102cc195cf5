/*
 * Runs a thread that carries bytes from the open line into the receive buffer, undoing the
 * device's error marks on the way. Each pass of the thread handles a pause, waits for room, or
 * sleeps in poll on both the device and an eventfd, then reads once. The program's calls set an
 * atomic flag first and then write the eventfd, so a sleeping thread wakes and sees the change.
 * When reading ends without a stop request, the line is noted as gone and the main thread is
 * woken.
 */
#include "host/linux/line_reader.h"

#include <errno.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/linux/terminal_input.h"
#include "runtime/host_error.h"

// Decoding in place works because the write position never passes the read position. The bytes 65
// 255 0 0 66 become 65 66 with one error counted; a mark cut off by the end of a read is finished
// by the next call.
size_t MarkedInput::decode(uint8_t* data, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = data[i];
    switch (state_) {
      case State::Data:
        if (b == 255)
          state_ = State::AfterMark;
        else
          data[out++] = b;
        break;
      case State::AfterMark:
        if (b == 255) {
          data[out++] = 255;
          state_ = State::Data;
        } else if (b == 0) {
          state_ = State::AfterMarkZero;
        } else {
          // Not a mark the device makes (it never sends 255 alone); the
          // byte after it is data.
          data[out++] = b;
          state_ = State::Data;
        }
        break;
      case State::AfterMarkZero:
        ++errors_;
        // A byte received with an error is kept; a break (0) carries none.
        if (b != 0) data[out++] = b;
        state_ = State::Data;
        break;
    }
  }
  return out;
}

int MarkedInput::takeErrors() {
  const int e = errors_;
  errors_ = 0;
  return e;
}

namespace LineReader {
namespace {
std::thread thread;
int device = -1;
int control = -1;  // eventfd: stop, pause and room requests
ReceiveBuffer* target = nullptr;
bool overrunCounts = false;
bool marked = false;
MarkedInput marks;

std::atomic<bool> stopping{false};
std::atomic<bool> pauseAsked{false};
std::atomic<bool> stalled{false};
std::atomic<bool> gone{false};
std::mutex mutex;
std::condition_variable changed;
bool paused = false;

// The eventfd stays readable until drained, so a poke sent before the thread reaches its poll
// still ends that poll.
void poke() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(control, &one, sizeof one);
}

void drainControl() {
  uint64_t value;
  [[maybe_unused]] ssize_t n = read(control, &value, sizeof value);
}

int overruns() {
  serial_icounter_struct counts{};
  if (ioctl(device, TIOCGICOUNT, &counts) != 0) return 0;
  return counts.overrun + counts.buf_overrun;
}

// The flag is set before the signal, so the thread it wakes finds it already set.
void vanish() {
  gone = true;
  Wakeup::signal();
}

// One pass: false when the thread should end.
bool readOnce(int& knownOverruns) {
  if (pauseAsked) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      paused = true;
    }
    changed.notify_all();
    pollfd p{control, POLLIN, 0};
    poll(&p, 1, -1);
    drainControl();
    if (!pauseAsked) {
      std::lock_guard<std::mutex> lock(mutex);
      paused = false;
      // A mark half read before the pause must not swallow the first byte read after it.
      marks.reset();
    }
    return true;
  }
  const size_t room = target->room();
  // With a capacity of 4096, 2047 free bytes hold reading back and 2048 let it go on.
  if (room * 2 < target->capacity()) {
    // Full, or nearly: leave the bytes with the device until the program has
    // taken half the buffer out, then read a good part at once.
    stalled = true;
    // Room is checked again after stalled is set, because the program may have taken bytes just
    // before and seen no stall to end. The 50 ms limit bounds the wait if no poke comes.
    if (target->room() * 2 < target->capacity()) {
      pollfd p{control, POLLIN, 0};
      poll(&p, 1, 50);
      drainControl();
    }
    stalled = false;
    return true;
  }
  pollfd p[2] = {{device, POLLIN, 0}, {control, POLLIN, 0}};
  if (poll(p, 2, -1) < 0) return errno == EINTR || errno == EAGAIN;
  if (p[1].revents & POLLIN) {
    drainControl();
    return true;
  }
  if (p[0].revents & POLLNVAL) return false;
  // A hang-up or error still goes on to the read, which fetches bytes left over or returns the end
  // or error that stops the thread.
  if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
  uint8_t bytes[4096];
  // Reads no more than the room found above; decoding can only shrink that.
  const ssize_t n = read(device, bytes, room < sizeof bytes ? room : sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  size_t kept = static_cast<size_t>(n);
  if (marked) {
    kept = marks.decode(bytes, kept);
    if (marks.takeErrors()) target->recordError(HostErrorNumber::DeviceIoError);
  }
  if (overrunCounts) {
    // The device's counts are running totals, so only a change since the last read is an error.
    const int now = overruns();
    if (now != knownOverruns) target->recordError(HostErrorNumber::CommBufferOverflow);
    knownOverruns = now;
  }
  bool wasDrained = false;
  target->pushAvailable(bytes, kept, &wasDrained);
  // Only a sleeping main thread is woken; a busy one finds the bytes itself.
  if (wasDrained) Wakeup::handOver();
  return true;
}

void run() {
  int knownOverruns = overrunCounts ? overruns() : 0;
  while (!stopping && readOnce(knownOverruns)) {
  }
  // Whatever ended the reading, nothing will be read again.
  if (!stopping) vanish();
}
}  // namespace

// The old thread is joined before the plain shared variables change, and the new one is created
// only once all are set.
void start(const Device& line, ReceiveBuffer& buffer) {
  stop();
  if (control < 0) control = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  device = line.fd;
  target = &buffer;
  overrunCounts = line.countsOverruns;
  marked = line.marksErrors;
  marks.reset();
  stopping = false;
  pauseAsked = false;
  stalled = false;
  gone = false;
  paused = false;
  thread = std::thread(run);
}

void stop() {
  if (!thread.joinable()) return;
  stopping = true;
  pauseAsked = false;
  poke();
  thread.join();
  // A poke the thread did not consume would otherwise wake the next one for nothing.
  drainControl();
  device = -1;
}

void pause() {
  if (!thread.joinable() || gone) return;
  pauseAsked = true;
  poke();
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait_for(lock, std::chrono::seconds(2), [] { return paused || gone.load(); });
}

void resume() {
  if (!thread.joinable()) return;
  pauseAsked = false;
  poke();
}

bool vanished() { return gone; }

void roomMade() {
  if (!stalled.load(std::memory_order_relaxed) || !target) return;
  // The exchange lets only one caller poke for each stall.
  if (target->room() * 2 >= target->capacity() && stalled.exchange(false)) poke();
}
}  // namespace LineReader
