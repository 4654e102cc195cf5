/*
 * Turns a single-precision value into text by reducing it to seven decimal digits and a power of
 * ten, then choosing plain or exponent form, and keeps the last result per thread so that a
 * repeated value skips the work.
 */
#include "runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
Text format(float value) {
  if (value == 0.0f || std::isnan(value)) return " 0 ";
  Text out = value < 0 ? "-" : " ";
  // The exact decimal digits of the single-precision value; rounding to seven
  // significant digits is decided by the eighth alone.
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                           std::chars_format::scientific, 20)
                 .ptr;
  *end = 0;
  std::string digits;
  digits += buf[0];
  const char* p = buf + 2;
  while (*p && *p != 'e') digits += *p++;
  int exp10 = std::atoi(p + 1);
  long n7 = std::stol(digits.substr(0, 7));
  // Rounding 9999999 up gives eight digits, so it becomes 1000000 with the exponent one higher.
  if (digits[7] >= '5' && ++n7 == 10000000) {
    n7 = 1000000;
    ++exp10;
  }
  std::string d = std::to_string(n7);
  int e = exp10 - 6;
  while (d.size() > 1 && d.back() == '0') {
    d.pop_back();
    ++e;
  }
  const int n = static_cast<int>(d.size());
  // The value is d times 10^e: 125.5 arrives as 1255 and -1 and stays plain, while 10000000
  // arrives as 1 and 7, would need eight digits and prints as 1E+07.
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (e >= 0) {
      out += d + std::string(e, '0');
    } else if (n + e > 0) {
      out += d.substr(0, n + e) + "." + d.substr(n + e);
    } else {
      out += "." + std::string(-(n + e), '0') + d;
    }
  } else {
    out += d.substr(0, 1);
    if (n > 1) out += "." + d.substr(1);
    const int shown = e + n - 1;
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
    out += exp;
  }
  out += ' ';
  return out;
}
}  // namespace

Text formatSingle(float value) {
  // The status line prints the same value on many passes in a row.
  static thread_local float lastValue = 0.0f;
  static thread_local Text lastText = " 0 ";
  // A NaN differs even from itself, so it is formatted anew on each call.
  if (value != lastValue || std::signbit(value) != std::signbit(lastValue)) {
    lastValue = value;
    lastText = format(value);
  }
  return lastText;
}
