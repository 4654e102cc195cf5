// The line speeds the serial service takes: any whole number of bits per
// second from 50 to 4,000,000. Whether the device runs at one is the
// device's to say when the line opens: it may refuse a rate or set one near
// it, and a rate more than 3 % off is no use on a serial line.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kLowestLineSpeed = 50;
inline constexpr int kHighestLineSpeed = 4000000;

// The speed a text of decimal digits names, or nothing for any other text
// and for a number outside the range.
inline std::optional<int> lineSpeedOf(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kLowestLineSpeed || value > kHighestLineSpeed) return std::nullopt;
  return value;
}

// The device set `got` for `asked` close enough for the line to work.
inline bool rateCloseEnough(int asked, int got) {
  return got > 0 && std::llabs(static_cast<int64_t>(got) - asked) * 100 <= 3LL * asked;
}

// Why a rate cannot be used, with both rates: the device refused it with
// `error` (its own text), or set `got` instead.
inline std::string rateProblem(int asked, int got, const std::string& error) {
  const std::string now = got > 0 ? std::to_string(got) + " bit/s" : "an unknown rate";
  if (!error.empty())
    return "the device refused " + std::to_string(asked) + " bit/s (" + error + ") and runs at " +
           now;
  return "the device set " + now + " for " + std::to_string(asked) + " bit/s, over 3 % off";
}
