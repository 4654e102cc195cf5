/*
 * A bounded first-in, first-out byte queue with one pending error number beside it. A single mutex
 * guards bytes, capacity and error, and each method holds it for its whole body, so threads can
 * fill and drain the queue at once. Two calls in a row are not one atomic step: what size reported
 * may have changed by the next call.
 */
#include "host/receive_buffer.h"

#include <algorithm>

#include "host/host_error.h"

void ReceiveBuffer::reset(size_t capacity) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes_.clear();
  capacity_ = capacity;
  error_ = 0;
}

size_t ReceiveBuffer::capacity() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capacity_;
}

size_t ReceiveBuffer::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_.size();
}

size_t ReceiveBuffer::room() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capacity_ - bytes_.size();
}

bool ReceiveBuffer::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_.empty();
}

namespace {
// Appends what fits below the capacity; returns how many bytes that was.
size_t storeWhatFits(std::deque<uint8_t>& bytes, size_t capacity, const uint8_t* data,
                     size_t length) {
  // With capacity 10 and 8 bytes held, room is 2, so a push of 5 stores the first 2.
  const size_t room = bytes.size() < capacity ? capacity - bytes.size() : 0;
  const size_t stored = std::min(length, room);
  bytes.insert(bytes.end(), data, data + stored);
  return stored;
}
}  // namespace

size_t ReceiveBuffer::pushDropping(const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t stored = storeWhatFits(bytes_, capacity_, data, length);
  // The tail that did not fit is lost, and the reader learns of it through takeError.
  if (stored < length) error_ = HostErrorNumber::CommBufferOverflow;
  return stored;
}

// A short count is no error here: the caller still has the rest.
size_t ReceiveBuffer::pushAvailable(const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  return storeWhatFits(bytes_, capacity_, data, length);
}

void ReceiveBuffer::recordError(int number) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the latest number is kept; an earlier one not yet taken is overwritten.
  error_ = number;
}

int ReceiveBuffer::takeError() {
  std::lock_guard<std::mutex> lock(mutex_);
  int e = error_;
  error_ = 0;
  return e;
}

bool ReceiveBuffer::pop(uint8_t& byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytes_.empty()) return false;
  byte = bytes_.front();
  bytes_.pop_front();
  return true;
}

void ReceiveBuffer::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A pending error survives this, unlike reset.
  bytes_.clear();
}
