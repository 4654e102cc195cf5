#include "host/linux/sleep_hand_off.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/linux/line_reader.h"
#include "host/linux/terminal_input.h"
#include "runtime/receive_buffer.h"

namespace {
TEST(SleepHandOff, WakesOnlyASleeperAndOnlyOnce) {
  SleepHandOff h;
  // Awake: nothing to write; the next sleep does not begin.
  EXPECT_FALSE(h.handOver());
  EXPECT_FALSE(h.handOver());
  EXPECT_FALSE(h.startSleep());
  h.endSleep();
  // That hand-off is used up: the following sleep begins.
  EXPECT_TRUE(h.startSleep());
  EXPECT_TRUE(h.handOver());  // the one write
  EXPECT_FALSE(h.handOver());
  h.endSleep();
  EXPECT_TRUE(h.startSleep());
  h.endSleep();
  // A sleep that timed out leaves nothing behind.
  EXPECT_FALSE(h.handOver());
  EXPECT_FALSE(h.startSleep());
}

// Work handed over in a race with the sleeper's sleeps is never missed: each
// sleep (on a real eventfd) ends, and only sleeps cost a write.
TEST(SleepHandOff, NoHandOffIsLostBetweenThreads) {
  SleepHandOff h;
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  constexpr int kItems = 20000;
  std::atomic<int> handed{0};
  std::atomic<int> writes{0};
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) {
      handed.fetch_add(1);
      if (h.handOver()) {
        const uint64_t one = 1;
        ASSERT_EQ(write(fd, &one, sizeof one), 8);
        writes.fetch_add(1);
      }
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  int taken = 0, sleeps = 0;
  while (taken < kItems) {
    if (handed.load() > taken) {
      taken = handed.load();
      continue;
    }
    if (h.startSleep()) {
      ++sleeps;
      // A lost hand-off would leave this sleep to its 10 s limit.
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, 10000);
      h.endSleep();
      ASSERT_EQ(ready, 1) << "a hand-off did not wake the sleeper";
      uint64_t value;
      [[maybe_unused]] ssize_t n = read(fd, &value, sizeof value);
    } else {
      h.endSleep();
    }
  }
  producer.join();
  EXPECT_LE(writes.load(), sleeps);
  close(fd);
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Seconds a wait of 10 s took: far less unless a hand-off was lost.
double secondsOfWait() {
  const auto start = std::chrono::steady_clock::now();
  TerminalInput::wait(10000000);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reader thread on a real pipe: bytes that arrive while the main thread
// is busy write nothing to the wakeup, yet end its next wait at once; bytes
// that arrive while it waits end the wait.
TEST(SleepHandOff, TheLineReaderWakesTheMainThreadOnlyInItsWait) {
  int line[2];
  ASSERT_EQ(pipe(line), 0);
  int terminal[2];  // a quiet terminal that sends no key
  ASSERT_EQ(pipe(terminal), 0);
  TerminalInput::setFd(terminal[0], false);
  ReceiveBuffer buffer;
  buffer.reset(4096);
  while (readable(Wakeup::fd())) Wakeup::drain();
  LineReader::start({line[0], false, false}, buffer);

  ASSERT_EQ(write(line[1], "a", 1), 1);
  while (buffer.size() == 0) std::this_thread::yield();
  EXPECT_FALSE(readable(Wakeup::fd())) << "a busy main thread was woken";
  EXPECT_LT(secondsOfWait(), 5) << "bytes that came while busy did not end the wait";
  uint8_t byte = 0;
  EXPECT_TRUE(buffer.pop(byte));
  EXPECT_EQ(byte, 'a');

  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    [[maybe_unused]] ssize_t n = write(line[1], "b", 1);
  });
  while (buffer.empty()) ASSERT_LT(secondsOfWait(), 5) << "bytes did not end the wait";
  sender.join();
  EXPECT_TRUE(buffer.pop(byte));
  EXPECT_EQ(byte, 'b');

  LineReader::stop();
  TerminalInput::setFd(-1, false);
  for (int fd : {line[0], line[1], terminal[0], terminal[1]}) close(fd);
}
}  // namespace
