#include "core/zmodem_start.h"

#include <array>
#include <optional>

namespace {

constexpr uint8_t kPad = ZmodemStart::kPad;
constexpr uint8_t kZdle = 0x18;  // CAN
constexpr uint8_t kHex = 'B';
// After the pads and ZDLE B: the frame type, four flag bytes and the CRC of
// the five, as 14 lower-case hex digits.
constexpr size_t kHexDigits = 14;
// "**" ZDLE "B": a hex header always starts with two pads.
constexpr size_t kLead = 4;
constexpr uint8_t kZrqinit = 0;  // the other type matched is ZRINIT, 1

std::optional<uint8_t> hexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// CRC-16 as Zmodem's headers carry it (polynomial 0x1021, starting at 0).
uint16_t crc16(const uint8_t* bytes, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

enum class Match { No, Prefix, Whole };

// Whether `bytes` is the start of a ZRQINIT or ZRINIT hex header, or the
// whole of one (its CRC right); the frame type of a whole one.
Match matchHeader(const Text& bytes, uint8_t& type) {
  static constexpr std::array<uint8_t, kLead> lead = {kPad, kPad, kZdle, kHex};
  for (size_t i = 0; i < bytes.size() && i < kLead; ++i)
    if (static_cast<uint8_t>(bytes[i]) != lead[i]) return Match::No;
  std::array<uint8_t, kHexDigits / 2> values{};
  for (size_t i = kLead; i < bytes.size(); ++i) {
    const std::optional<uint8_t> digit = hexValue(static_cast<uint8_t>(bytes[i]));
    if (!digit) return Match::No;
    const size_t at = i - kLead;
    // The type's first digit is 0, its second 0 or 1.
    if (at == 0 && *digit != 0) return Match::No;
    if (at == 1 && *digit > 1) return Match::No;
    values[at / 2] = static_cast<uint8_t>(values[at / 2] << 4 | *digit);
  }
  if (bytes.size() < kLead + kHexDigits) return Match::Prefix;
  const uint16_t sent = static_cast<uint16_t>(values[5] << 8 | values[6]);
  if (crc16(values.data(), 5) != sent) return Match::No;
  type = values[0];
  return Match::Whole;
}

}  // namespace

ZmodemStart::Step ZmodemStart::feed(uint8_t byte) {
  Step step;
  header_.clear();
  held_ += static_cast<char>(byte);
  for (;;) {
    uint8_t type = 0;
    const Match match = matchHeader(held_, type);
    if (match == Match::Prefix) return step;
    if (match == Match::Whole) {
      header_ = std::move(held_);
      held_.clear();
      step.started = type == kZrqinit ? Kind::Download : Kind::Upload;
      return step;
    }
    // Not a header from its first byte: that byte is text, and what
    // follows it may still start one.
    step.released += held_[0];
    held_.erase(0, 1);
    if (held_.empty()) return step;
  }
}

Text ZmodemStart::release() {
  Text bytes = std::move(held_);
  held_.clear();
  return bytes;
}
