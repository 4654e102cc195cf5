/*
 * Exercises ReceiveBuffer as a byte queue with a set capacity and one remembered error. The tests
 * size it with reset, push bytes in, then pop them out to check count and order. pushAvailable
 * takes what fits and leaves the rest to its caller, while pushDropping loses the rest and records
 * an overflow. The last test pushes from a second thread while the main one pops.
 */
#include "runtime/receive_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "runtime/host_error.h"

namespace {
std::string popAll(ReceiveBuffer& b) {
  std::string out;
  uint8_t byte;
  while (b.pop(byte)) out += static_cast<char>(byte);
  return out;
}

// The pointer holds only while the string lives; a temporary built from a literal lasts until the
// push call around it has returned.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(ReceiveBuffer, TheCapacityAloneDecidesWhatFitsAcrossTheRingsEnd) {
  ReceiveBuffer b;
  b.reset(5);  // stored in a ring of 8
  const std::string abc = "abcdefg";
  // Five bytes go in and out each round, so later rounds start further along the ring and straddle
  // its end, which a single round would not.
  for (int round = 0; round < 4; ++round) {
    EXPECT_EQ(b.pushAvailable(bytes(abc), 7), 5u);
    EXPECT_EQ(b.room(), 0u);
    EXPECT_EQ(b.size(), 5u);
    uint8_t byte = 0;
    ASSERT_TRUE(b.pop(byte));
    EXPECT_EQ(byte, 'a');
    EXPECT_EQ(b.room(), 1u);
    EXPECT_EQ(popAll(b), "bcde");
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.takeError(), 0);  // holding back records nothing
  }
}

TEST(ReceiveBuffer, DroppingRecords69UntilTheNextTake) {
  ReceiveBuffer b;
  b.reset(4);
  EXPECT_EQ(b.pushDropping(bytes("xyz"), 3), 3u);
  EXPECT_EQ(b.takeError(), 0);
  // Three of the four places are taken, so "1" is stored, "2" is lost and the count returned is 1.
  EXPECT_EQ(b.pushDropping(bytes("12"), 2), 1u);
  EXPECT_EQ(b.takeError(), HostErrorNumber::CommBufferOverflow);
  EXPECT_EQ(b.takeError(), 0);
  EXPECT_EQ(popAll(b), "xyz1");
  b.recordError(HostErrorNumber::DeviceIoError);
  b.reset(4);
  EXPECT_EQ(b.takeError(), 0);
}

TEST(ReceiveBuffer, ClearDropsWhatArrivedAndTheRingGoesOn) {
  ReceiveBuffer b;
  b.reset(3);
  b.pushAvailable(bytes("abc"), 3);
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.room(), 3u);
  b.pushAvailable(bytes("de"), 2);
  EXPECT_EQ(popAll(b), "de");
}

TEST(ReceiveBuffer, WakingIsAskedOnlyWhenTheConsumerHadTakenEverything) {
  ReceiveBuffer b;
  b.reset(16);
  bool drained = false;
  b.pushAvailable(bytes("a"), 1, &drained);
  EXPECT_TRUE(drained);
  b.pushAvailable(bytes("b"), 1, &drained);
  EXPECT_FALSE(drained);  // "a" still waits
  EXPECT_EQ(popAll(b), "ab");
  b.pushAvailable(bytes("c"), 1, &drained);
  EXPECT_TRUE(drained);
  b.pushAvailable(bytes(""), 0, &drained);
  EXPECT_FALSE(drained);  // nothing new to wake for
}

TEST(ReceiveBuffer, AReaderThreadAndTheProgramKeepEveryByteInOrder) {
  ReceiveBuffer b;
  b.reset(300);
  constexpr size_t kTotal = 1 << 20;
  std::thread producer([&] {
    uint8_t chunk[97];
    size_t sent = 0;
    while (sent < kTotal) {
      const size_t n = std::min(sizeof chunk, kTotal - sent);
      // The value follows from the position, so a lost or doubled byte shows as a mismatch:
      // position 40 gives 280, stored as 24.
      for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>((sent + i) * 7);
      size_t done = 0;
      while (done < n) done += b.pushAvailable(chunk + done, n - done);
      sent += n;
    }
  });
  size_t got = 0, wrong = 0;
  while (got < kTotal) {
    uint8_t byte;
    if (!b.pop(byte)) continue;
    if (byte != static_cast<uint8_t>(got * 7)) ++wrong;
    ++got;
  }
  producer.join();
  EXPECT_EQ(wrong, 0u);
  EXPECT_TRUE(b.empty());
}
}  // namespace
