// Received bytes as the device marks them (PARMRK): 255 255 is a data byte
// 255, 255 0 0 a break, 255 0 x a byte x received with a parity or framing
// error; everything else is data. The state carries over between reads.
#pragma once
#include <cstddef>
#include <cstdint>

class MarkedInput {
 public:
  // Decodes `length` bytes in place; returns how many data bytes are left at
  // the front of `data`. Counts the errors and breaks seen.
  size_t decode(uint8_t* data, size_t length);
  // Errors and breaks since the last call.
  int takeErrors();
  void reset() {
    state_ = State::Data;
    errors_ = 0;
  }

 private:
  enum class State { Data, AfterMark, AfterMarkZero };
  State state_ = State::Data;
  int errors_ = 0;
};
