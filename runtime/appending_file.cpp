#include "runtime/appending_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/clock.h"

namespace {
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
// While bytes stream in, passes come some hundred nanoseconds apart: the
// clock is read once in this many of them.
constexpr int kBusyPassesPerLook = 64;
}  // namespace

void AppendingFile::fail(const std::string& why) {
  failure_ = why;
  failed_ = true;
  ::close(fd_);
  fd_ = -1;
  open_ = false;
  waiting_.clear();
  waiting_.shrink_to_fit();
  waitingSince_ = -1;
  blockedSince_ = -1;
}

// Writes what waits, as far as the file takes it now.
void AppendingFile::write() {
  size_t done = 0;
  while (done < waiting_.size()) {
    const ssize_t n = ::write(fd_, waiting_.data() + done, waiting_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      lastOffer_ = Clock::secondsSinceMidnight();
      if (done > 0 || blockedSince_ < 0) blockedSince_ = lastOffer_;
      waiting_.erase(0, done);
      return;
    }
    if (n <= 0) {
      fail(std::strerror(n < 0 ? errno : ENOSPC));
      return;
    }
    done += static_cast<size_t>(n);
  }
  waiting_.clear();
  waitingSince_ = -1;
  blockedSince_ = -1;
}

// A file that took nothing when last offered: offered again now and then,
// and given up once its reader has stalled.
void AppendingFile::offerAgain(float now) {
  // A clock that went back has passed midnight.
  if (now < lastOffer_) lastOffer_ = blockedSince_ = now;
  if (now - lastOffer_ < kRetrySeconds) return;
  const float since = blockedSince_;
  write();
  if (open_ && blocked() && blockedSince_ == since && now - since >= kStallSeconds) fail(kStalled);
}

// As the program ends: what waits, while the reader takes it within the
// last wait.
void AppendingFile::writeTheRest() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastWaitMillis);
  while (open_ && !waiting_.empty()) {
    write();
    if (!open_ || waiting_.empty()) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd room{fd_, POLLOUT, 0};
    if (left.count() <= 0 || (poll(&room, 1, static_cast<int>(left.count())) == 0)) {
      fail(kStalled);
      return;
    }
  }
}

std::string AppendingFile::start(const std::string& path) {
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
  fd_ = opened;
  file_ = path;
  failure_.clear();
  failed_ = false;
  waiting_.reserve(4096);
  waitingSince_ = -1;
  blockedSince_ = -1;
  lastOffer_ = -1;
  open_ = true;
  return {};
}

void AppendingFile::append(std::string_view bytes) {
  for (char byte : bytes) append(byte);
}

void AppendingFile::batchFull() {
  if (!blocked()) {
    write();
  } else if (waiting_.size() >= kMostWaiting) {
    write();
    if (open_ && waiting_.size() >= kMostWaiting) fail(kBehind);
  }
}

void AppendingFile::keepUp(bool busy) {
  if (waiting_.empty()) return;
  if (busy && ++busyPasses_ < kBusyPassesPerLook) return;
  busyPasses_ = 0;
  const float now = Clock::secondsSinceMidnight();
  if (blocked()) {
    offerAgain(now);
    return;
  }
  if (waitingSince_ < 0) waitingSince_ = now;
  // A clock that went back has passed midnight.
  if (now - waitingSince_ >= 1.0f || now < waitingSince_) flush();
}

void AppendingFile::flush() {
  if (open_ && !waiting_.empty()) write();
}

void AppendingFile::stop() {
  if (!open_) return;
  writeTheRest();
  if (!open_) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
}

std::string AppendingFile::takeFailure() {
  std::string taken;
  taken.swap(failure_);
  failed_ = false;
  return taken;
}
