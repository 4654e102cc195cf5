#include "host/receive_buffer.h"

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

size_t ReceiveBuffer::pushDropping(const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t stored = 0;
  for (; stored < length && bytes_.size() < capacity_; ++stored) bytes_.push_back(data[stored]);
  if (stored < length) error_ = HostErrorNumber::CommBufferOverflow;
  return stored;
}

size_t ReceiveBuffer::pushAvailable(const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t stored = 0;
  for (; stored < length && bytes_.size() < capacity_; ++stored) bytes_.push_back(data[stored]);
  return stored;
}

void ReceiveBuffer::recordError(int number) {
  std::lock_guard<std::mutex> lock(mutex_);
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
  bytes_.clear();
}
