// The receive buffer of the serial line with its recorded receive error.
// Thread-safe: the host's background reader pushes, the program pops.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class ReceiveBuffer {
 public:
  void reset(size_t capacity);
  size_t capacity() const;
  size_t size() const;
  size_t room() const;
  bool empty() const;
  // Stores what fits; bytes beyond the capacity are lost and record 69.
  // Returns how many were stored.
  size_t pushDropping(const uint8_t* data, size_t length);
  // Stores at most room() bytes (a reader that holds back instead of dropping).
  size_t pushAvailable(const uint8_t* data, size_t length);
  void recordError(int number);  // 57 or 69, kept until the next read
  // The recorded error (0 when none), cleared as it is taken.
  int takeError();
  bool pop(uint8_t& byte);
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<uint8_t> bytes_;
  size_t capacity_ = 512;
  int error_ = 0;
};
