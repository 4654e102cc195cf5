// The host's one background job: a thread that moves the open line's
// received bytes into the receive buffer. When the buffer is full it stops
// reading, so the device's own buffering holds the rest and nothing is lost;
// it reads on as soon as the program has taken bytes out. Errors and breaks
// marked in the data record 57, overruns the device counts record 69, and a
// device that goes away (end of file, EIO, hang-up) is noted once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/receive_buffer.h"

// Received bytes as the device marks them (PARMRK): 255 255 is a data byte
// 255, 255 0 0 a break, 255 0 x a byte x received with a parity or framing
// error; everything else is data. The state carries over between reads.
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

namespace LineReader {
struct Device {
  int fd = -1;  // stays owned by the caller
  // The tty was set to mark errors (PARMRK): 255 255 is a 255, 255 0 x an
  // error. Any other device's bytes are all data.
  bool marksErrors = false;
  bool countsOverruns = false;  // TIOCGICOUNT works on it
};
void start(const Device& device, ReceiveBuffer& buffer);
// Ends the thread (waits for it). Harmless when not running.
void stop();
// While paused the thread does not touch the device.
void pause();
void resume();
// The device went away; the thread has ended its reading.
bool vanished();
// The program took bytes out: with half the buffer free, reading goes on.
void roomMade();
}  // namespace LineReader
