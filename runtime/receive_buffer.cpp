/*
 * Moves received bytes from one producer to one consumer through a ring indexed by counts that
 * only grow until the next reset. The producer copies bytes in and then publishes its head count;
 * the consumer reads up to the head it last saw and publishes its tail count, which frees the
 * cells for reuse. A reset rewrites both sides' private counts, so neither side may be using the
 * buffer meanwhile.
 */
#include "runtime/receive_buffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/host_error.h"

void ReceiveBuffer::reset(size_t capacity) {
  // A power of two lets a mask find the cell: a capacity of 1000 gets 1024 bytes of storage, of
  // which at most 1000 are filled.
  size_t storage = 1;
  while (storage < capacity) storage <<= 1;
  if (!ring_ || mask_ + 1 != storage) ring_ = std::make_unique<uint8_t[]>(storage);
  mask_ = storage - 1;
  capacity_ = capacity;
  head_.mine = tail_.mine = seenHead_ = 0;
  head_.shared.store(0, std::memory_order_relaxed);
  tail_.shared.store(0, std::memory_order_relaxed);
  error_.store(0, std::memory_order_release);
}

size_t ReceiveBuffer::room() const {
  // Both published indexes: the consumer asks too (has reading room again?).
  const uint64_t used =
      head_.shared.load(std::memory_order_acquire) - tail_.shared.load(std::memory_order_acquire);
  return used < capacity_ ? capacity_ - static_cast<size_t>(used) : 0;
}

size_t ReceiveBuffer::store(const uint8_t* data, size_t length, bool* wasDrained) {
  const size_t stored = std::min(length, room());
  const uint64_t start = head_.mine;
  // At most two copies: with 8 bytes of storage, 3 bytes from count 6 go to cells 6 and 7, then to
  // cell 0.
  for (size_t done = 0; done < stored;) {
    const size_t at = static_cast<size_t>((start + done) & mask_);
    const size_t run = std::min(stored - done, static_cast<size_t>(mask_ + 1) - at);
    std::memcpy(&ring_[at], data + done, run);
    done += run;
  }
  head_.mine = start + stored;
  // Released only after the copies, so a consumer that sees the new count also sees the bytes.
  head_.shared.store(head_.mine, std::memory_order_release);
  if (wasDrained) {
    // Pairs with the fence in refreshHead: either the consumer sees these
    // bytes, or this side sees that it had taken all before them.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    *wasDrained = stored > 0 && tail_.shared.load(std::memory_order_relaxed) == start;
  }
  return stored;
}

size_t ReceiveBuffer::pushDropping(const uint8_t* data, size_t length) {
  const size_t stored = store(data, length, nullptr);
  if (stored < length) recordError(HostErrorNumber::CommBufferOverflow);
  return stored;
}

size_t ReceiveBuffer::pushAvailable(const uint8_t* data, size_t length, bool* wasDrained) {
  return store(data, length, wasDrained);
}

void ReceiveBuffer::recordError(int number) { error_.store(number, std::memory_order_release); }

// Reads the consumer's private tail, so the producer must ask room() instead.
size_t ReceiveBuffer::size() const {
  return static_cast<size_t>(head_.shared.load(std::memory_order_acquire) - tail_.mine);
}

bool ReceiveBuffer::refreshHead() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  seenHead_ = head_.shared.load(std::memory_order_acquire);
  return seenHead_ != tail_.mine;
}

void ReceiveBuffer::clear() {
  // Bytes published after this load stay in the buffer, and a recorded error is kept.
  seenHead_ = head_.shared.load(std::memory_order_acquire);
  tail_.mine = seenHead_;
  tail_.shared.store(tail_.mine, std::memory_order_release);
}
