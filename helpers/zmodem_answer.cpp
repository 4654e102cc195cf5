/*
 * Looks for a frame header in the line's bytes and decides by its type alone; the header's
 * checksum is not looked at. feed() hands each byte to step(), and frameType() gives the verdict.
 * The state stays between calls, so a header may arrive in pieces. The first answer is final: no
 * byte after it is examined.
 */
#include "helpers/zmodem_answer.h"

namespace Pcz {
namespace {

constexpr uint8_t kPad = '*';
constexpr uint8_t kZdle = 0x18;

// The frames a sender sends a receiver.
bool fromSender(uint8_t type) {
  enum : uint8_t {
    ZSINIT = 2,
    ZACK = 3,
    ZFILE = 4,
    ZFIN = 8,
    ZDATA = 10,
    ZEOF = 11,
    ZCRC = 13,
    ZFREECNT = 17,
    ZCOMMAND = 18,
    ZSTDERR = 19
  };
  switch (type) {
    case ZSINIT:
    case ZACK:
    case ZFILE:
    case ZFIN:
    case ZDATA:
    case ZEOF:
    case ZCRC:
    case ZFREECNT:
    case ZCOMMAND:
    case ZSTDERR:
      return true;
    default:
      return false;
  }
}

int hexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ZmodemAnswer::feed(const char* bytes, size_t length) {
  for (size_t i = 0; i < length && !heard_; ++i) step(static_cast<uint8_t>(bytes[i]));
  return heard_;
}

void ZmodemAnswer::frameType(uint8_t type) {
  heard_ = fromSender(type);
  state_ = State::Text;
}

// A byte that does not fit leaves the switch for the last line, where a '*' can start another
// header. '*', 0x18, 'B', '0', '4' gives type 4, ZFILE, an answer; ending in '0', '1' it gives
// type 1, and the search goes on.
void ZmodemAnswer::step(uint8_t byte) {
  switch (state_) {
    case State::Text:
      break;
    case State::Pad:
      if (byte == kPad) return;
      if (byte == kZdle) {
        state_ = State::Zdle;
        return;
      }
      break;
    case State::Zdle:
      if (byte == 'B') {
        state_ = State::HexHigh;
        return;
      }
      if (byte == 'A' || byte == 'C') {
        state_ = State::Binary;
        return;
      }
      break;
    case State::HexHigh:
      if (hexValue(byte) >= 0) {
        high_ = static_cast<uint8_t>(hexValue(byte));
        state_ = State::HexLow;
        return;
      }
      break;
    case State::HexLow:
      if (hexValue(byte) >= 0) return frameType(static_cast<uint8_t>(high_ << 4 | hexValue(byte)));
      break;
    case State::Binary:
      if (byte == kZdle) {
        state_ = State::BinaryEscaped;
        return;
      }
      return frameType(byte);
    case State::BinaryEscaped:
      // Escaping flips bit 6: type 17 sent as 0x18 0x51 is 0x51 ^ 0x40 = 0x11.
      return frameType(byte ^ 0x40);
  }
  state_ = byte == kPad ? State::Pad : State::Text;
}

}  // namespace Pcz
