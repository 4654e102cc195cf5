#include "host/linux/marked_input.h"

size_t MarkedInput::decode(uint8_t* data, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = data[i];
    switch (state_) {
      case State::Data:
        if (b == 255)
          state_ = State::AfterMark;
        else
          data[out++] = b;
        break;
      case State::AfterMark:
        if (b == 255) {
          data[out++] = 255;
          state_ = State::Data;
        } else if (b == 0) {
          state_ = State::AfterMarkZero;
        } else {
          // Not a mark the device makes (it never sends 255 alone); the
          // byte after it is data.
          data[out++] = b;
          state_ = State::Data;
        }
        break;
      case State::AfterMarkZero:
        ++errors_;
        // A byte received with an error is kept; a break (0) carries none.
        if (b != 0) data[out++] = b;
        state_ = State::Data;
        break;
    }
  }
  return out;
}

int MarkedInput::takeErrors() {
  const int e = errors_;
  errors_ = 0;
  return e;
}
