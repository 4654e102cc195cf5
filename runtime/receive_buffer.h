// The receive buffer of the serial line with its recorded receive error: a
// ring of fixed capacity between one producer (the host's reader thread, or
// the simulated line) and one consumer (the program's reads). Neither side
// locks: each looks at the other's index only when its own view is used up,
// so the consumer takes whatever has arrived as one batch and then pops it
// byte by byte from memory that only it touches.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class ReceiveBuffer {
 public:
  // Empties the buffer and clears its error; only while nothing pushes.
  void reset(size_t capacity);
  size_t capacity() const { return capacity_; }

  // Either side.
  size_t room() const;

  // The producer's side.
  // Stores what fits; bytes beyond the capacity are lost and record CommBufferOverflow.
  // Returns how many were stored.
  size_t pushDropping(const uint8_t* data, size_t length);
  // Stores at most room() bytes (a reader that holds back instead of
  // dropping). `wasDrained`, when given, is set when the consumer had taken
  // every byte before these: it may be about to wait, so it needs waking.
  size_t pushAvailable(const uint8_t* data, size_t length, bool* wasDrained = nullptr);
  void recordError(int number);  // DeviceIoError or CommBufferOverflow, kept until the next read

  // The consumer's side.
  size_t size() const;
  bool empty() {
    if (tail_.mine != seenHead_) return false;
    return !refreshHead();
  }
  // The recorded error (0 when none), cleared as it is taken.
  int takeError() {
    if (error_.load(std::memory_order_acquire) == 0) return 0;
    return error_.exchange(0, std::memory_order_acq_rel);
  }
  bool pop(uint8_t& byte) {
    if (tail_.mine == seenHead_ && !refreshHead()) return false;
    byte = ring_[tail_.mine & mask_];
    tail_.shared.store(++tail_.mine, std::memory_order_release);
    return true;
  }
  // The next byte, left in the buffer.
  bool peek(uint8_t& byte) {
    if (tail_.mine == seenHead_ && !refreshHead()) return false;
    byte = ring_[tail_.mine & mask_];
    return true;
  }
  // Drops every byte that has arrived.
  void clear();

 private:
  // Takes in what the producer has published; false when nothing new.
  bool refreshHead();
  size_t store(const uint8_t* data, size_t length, bool* wasDrained);

  // Free-running byte counts; the ring's storage is a power of two at least
  // the capacity, the capacity alone decides what fits.
  struct alignas(64) Index {
    std::atomic<uint64_t> shared{0};
    uint64_t mine = 0;  // the owning side's own copy
  };
  Index head_;                         // written by the producer
  Index tail_;                         // written by the consumer
  alignas(64) uint64_t seenHead_ = 0;  // the consumer's view of head_
  std::unique_ptr<uint8_t[]> ring_;
  uint64_t mask_ = 0;
  size_t capacity_ = 0;
  alignas(64) std::atomic<int> error_{0};
};
