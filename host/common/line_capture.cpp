#include "host/line_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

int fd = -1;
std::string file;
std::string waiting;
// Seconds since midnight when the first byte now waiting was seen; negative
// while nothing waits.
float waitingSince = -1;
// While bytes stream in, passes come some hundred nanoseconds apart: the
// clock is read once in this many of them.
constexpr int kBusyPassesPerLook = 64;
int busyPasses = 0;
std::string failure;

void fail(int error) {
  failure = std::strerror(error);
  detail::failed = true;
  ::close(fd);
  fd = -1;
  detail::capturing = false;
  waiting.clear();
  waiting.shrink_to_fit();
  waitingSince = -1;
}

void write() {
  size_t done = 0;
  while (done < waiting.size()) {
    const ssize_t n = ::write(fd, waiting.data() + done, waiting.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      return;
    }
    done += static_cast<size_t>(n);
  }
  waiting.clear();
  waitingSince = -1;
}
}  // namespace

std::string start(const std::string& path) {
  stop();
  const int opened =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (opened < 0) return std::strerror(errno);
  fd = opened;
  file = path;
  failure.clear();
  detail::failed = false;
  waiting.reserve(4096);
  waitingSince = -1;
  detail::capturing = true;
  return {};
}

const std::string& path() { return file; }

void record(uint8_t byte) {
  if (!detail::capturing) return;
  waiting.push_back(static_cast<char>(byte));
  if (waiting.size() >= kBatch) flush();
}

void keepUp(bool busy) {
  if (waiting.empty()) return;
  if (busy && ++busyPasses < kBusyPassesPerLook) return;
  busyPasses = 0;
  const float now = Clock::secondsSinceMidnight();
  if (waitingSince < 0) waitingSince = now;
  // A clock that went back has passed midnight.
  if (now - waitingSince >= 1.0f || now < waitingSince) flush();
}

void flush() {
  if (detail::capturing && !waiting.empty()) write();
}

void stop() {
  if (!detail::capturing) return;
  flush();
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
