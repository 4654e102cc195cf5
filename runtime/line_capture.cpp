#include "runtime/line_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/clock.h"

namespace LineCapture {
namespace detail {
bool capturing = false;
bool failed = false;
}  // namespace detail

namespace {
// Written at once when this much waits, so memory stays small in a flood.
constexpr size_t kBatch = 64 * 1024;
// A pipe, a FIFO or a terminal is written without waiting: what it does not
// take waits here and is offered again ten times a second. A reader that
// takes nothing for this long, or leaves this much waiting, has stopped.
constexpr float kRetrySeconds = 0.1f;
constexpr float kStallSeconds = 5.0f;
constexpr size_t kMostWaiting = 1024 * 1024;
// As the program ends, the reader has this long to take what waits.
constexpr int kLastWaitMillis = 1000;
constexpr const char* kStalled = "its reader has stopped taking it";
constexpr const char* kBehind = "its reader fell 1 MB behind";

int fd = -1;
std::string file;
std::string waiting;
// Seconds since midnight when the first byte now waiting was seen; negative
// while nothing waits.
float waitingSince = -1;
// Since when the file has taken nothing, and when it was last offered
// bytes; negative while it takes what it is given.
float blockedSince = -1;
float lastOffer = -1;
// While bytes stream in, passes come some hundred nanoseconds apart: the
// clock is read once in this many of them.
constexpr int kBusyPassesPerLook = 64;
int busyPasses = 0;
std::string failure;

void fail(const std::string& why) {
  failure = why;
  detail::failed = true;
  ::close(fd);
  fd = -1;
  detail::capturing = false;
  waiting.clear();
  waiting.shrink_to_fit();
  waitingSince = -1;
  blockedSince = -1;
}

// Writes what waits, as far as the file takes it now.
void write() {
  size_t done = 0;
  while (done < waiting.size()) {
    const ssize_t n = ::write(fd, waiting.data() + done, waiting.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      lastOffer = Clock::secondsSinceMidnight();
      if (done > 0 || blockedSince < 0) blockedSince = lastOffer;
      waiting.erase(0, done);
      return;
    }
    if (n <= 0) {
      fail(std::strerror(n < 0 ? errno : ENOSPC));
      return;
    }
    done += static_cast<size_t>(n);
  }
  waiting.clear();
  waitingSince = -1;
  blockedSince = -1;
}

bool blocked() { return blockedSince >= 0; }

// A file that took nothing when last offered: offered again now and then,
// and given up once its reader has stalled.
void offerAgain(float now) {
  // A clock that went back has passed midnight.
  if (now < lastOffer) lastOffer = blockedSince = now;
  if (now - lastOffer < kRetrySeconds) return;
  const float since = blockedSince;
  write();
  if (detail::capturing && blocked() && blockedSince == since && now - since >= kStallSeconds)
    fail(kStalled);
}

// As the program ends: what waits, while the reader takes it within the
// last wait.
void writeTheRest() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastWaitMillis);
  while (detail::capturing && !waiting.empty()) {
    write();
    if (!detail::capturing || waiting.empty()) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd room{fd, POLLOUT, 0};
    if (left.count() <= 0 || (poll(&room, 1, static_cast<int>(left.count())) == 0)) {
      fail(kStalled);
      return;
    }
  }
}
}  // namespace

std::string start(const std::string& path) {
  stop();
  // Never waiting: a FIFO that nothing reads yet is refused at once.
  const int opened =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (opened < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
      return "a FIFO that nothing reads; start its reader first";
    return std::strerror(error);
  }
  fd = opened;
  file = path;
  failure.clear();
  detail::failed = false;
  waiting.reserve(4096);
  waitingSince = -1;
  blockedSince = -1;
  lastOffer = -1;
  detail::capturing = true;
  return {};
}

const std::string& path() { return file; }

void record(uint8_t byte) {
  if (!detail::capturing) return;
  waiting.push_back(static_cast<char>(byte));
  if (waiting.size() % kBatch != 0) return;
  if (!blocked()) {
    write();
  } else if (waiting.size() >= kMostWaiting) {
    write();
    if (detail::capturing && waiting.size() >= kMostWaiting) fail(kBehind);
  }
}

void keepUp(bool busy) {
  if (waiting.empty()) return;
  if (busy && ++busyPasses < kBusyPassesPerLook) return;
  busyPasses = 0;
  const float now = Clock::secondsSinceMidnight();
  if (blocked()) {
    offerAgain(now);
    return;
  }
  if (waitingSince < 0) waitingSince = now;
  // A clock that went back has passed midnight.
  if (now - waitingSince >= 1.0f || now < waitingSince) flush();
}

void flush() {
  if (detail::capturing && !waiting.empty()) write();
}

void stop() {
  if (!detail::capturing) return;
  writeTheRest();
  if (!detail::capturing) return;
  if (fd >= 0) ::close(fd);
  fd = -1;
  detail::capturing = false;
}

std::string takeFailure() {
  std::string taken;
  taken.swap(failure);
  detail::failed = false;
  return taken;
}
}  // namespace LineCapture
