// Zmodem that starts by itself: the detector that finds, in the bytes the
// line sends the terminal, the hex header a Zmodem sender opens with
// (ZRQINIT, "**" ZDLE "B00...") or a receiver waits with (ZRINIT,
// "**" ZDLE "B01..."). It sees every received byte before the emulator and
// holds back the bytes that may still turn out to be such a header, so a
// header is never drawn; bytes that turn out not to be one come out again
// in the order they came. A header counts only when its CRC is right.
#pragma once
#include <cstdint>

#include "runtime/text.h"

class ZmodemStart {
 public:
  enum class Kind {
    None,
    Download,  // a sender's ZRQINIT: the host starts a send
    Upload,    // a receiver's ZRINIT: the host waits for a file
  };
  struct Step {
    Text released;  // to draw now, in order: they start no header
    Kind started = Kind::None;
  };

  // The next byte from the line.
  Step feed(uint8_t byte);
  // Whether feed(byte) would only release it: nothing is held and it is no
  // pad, which every header begins with. Most text is let through so.
  bool passesThrough(uint8_t byte) const { return held_.empty() && byte != kPad; }
  static constexpr uint8_t kPad = '*';  // ZPAD
  // Bytes wait for the rest of a header that may follow.
  bool holding() const { return !held_.empty(); }
  // Gives up the bytes held, to draw: the rest of the header never came.
  Text release();
  // The header's bytes, once feed() has reported a start; kept until the
  // next feed.
  const Text& header() const { return header_; }

 private:
  Text held_;
  Text header_;
};
