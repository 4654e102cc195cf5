// Whether a Zmodem receiver that the terminal started by itself, on a
// sender's first header in the line's text, hears a sender answer: a header
// of a frame only a sender sends (ZFILE, ZSINIT, ZDATA, ...), hex or binary.
// The receiver's own ZRINIT coming back (a far shell echoing it) and
// another ZRQINIT are no answer.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Pcz {

class ZmodemAnswer {
 public:
  // The next bytes from the line; true once an answer has been among them.
  bool feed(const char* bytes, size_t length);
  bool heard() const { return heard_; }

 private:
  enum class State { Text, Pad, Zdle, HexHigh, HexLow, Binary, BinaryEscaped };
  void step(uint8_t byte);
  void frameType(uint8_t type);
  State state_ = State::Text;
  uint8_t high_ = 0;
  bool heard_ = false;
};

}  // namespace Pcz
