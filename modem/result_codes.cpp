/*
 * Turns a result code or information lines into the characters the terminal receives. The settings
 * are read afresh at each call, so a command that changes verbosity or the S3 and S4 line ends
 * already shapes its own answer if it is formatted afterwards. The code is settled first, then its
 * form as digits or words.
 */
#include "modem/result_codes.h"

#include <string>

namespace Modem {
namespace {

const char* word(ResultCode code) {
  switch (code) {
    case ResultCode::Ok:
      return "OK";
    case ResultCode::Connect:
      return "CONNECT";
    case ResultCode::Ring:
      return "RING";
    case ResultCode::NoCarrier:
      return "NO CARRIER";
    case ResultCode::Error:
      return "ERROR";
    case ResultCode::NoDialTone:
      return "NO DIALTONE";
    case ResultCode::Busy:
      return "BUSY";
    case ResultCode::NoAnswer:
      return "NO ANSWER";
  }
  return "ERROR";
}

// The digit codes of CONNECT with a speed, as the common 2400-and-up modems
// number them; speeds without a code of their own report as plain 1.
int connectDigits(int lineSpeed) {
  switch (lineSpeed) {
    case 1200:
      return 5;
    case 2400:
      return 10;
    case 4800:
      return 11;
    case 9600:
      return 12;
    case 7200:
      return 13;
    case 12000:
      return 14;
    case 14400:
      return 15;
    case 19200:
      return 16;
    default:
      return 1;
  }
}

}  // namespace

Text formatResult(ResultCode code, const Settings& settings, int lineSpeed) {
  if (settings.quiet) return "";
  // Replaced before the form is chosen, so that under X0 to X2 a busy line gives 3 in digits and
  // NO CARRIER in words.
  if (settings.resultSet < 3 && (code == ResultCode::Busy || code == ResultCode::NoAnswer)) {
    code = ResultCode::NoCarrier;
  }
  const char cr = static_cast<char>(settings.s[Register::LineEnd]);
  const char lf = static_cast<char>(settings.s[Register::LineFeed]);
  const bool withSpeed = code == ResultCode::Connect && settings.resultSet > 0;
  if (!settings.verbose) {
    // The enum's values are themselves the digits sent, so they must not be renumbered. CONNECT at
    // 2400 is 10 from X1 on and 1 under X0.
    int digits = withSpeed ? connectDigits(lineSpeed) : static_cast<int>(code);
    return std::to_string(digits) + cr;
  }
  Text text = word(code);
  if (withSpeed) text += " " + std::to_string(lineSpeed);
  return Text{cr, lf} + text + cr + lf;
}

Text formatInfo(const Text& lines, const Settings& settings) {
  const char cr = static_cast<char>(settings.s[Register::LineEnd]);
  const char lf = static_cast<char>(settings.s[Register::LineFeed]);
  Text out;
  // Digit form drops only the leading line end; separators and the closing one stay.
  if (settings.verbose) out += Text{cr, lf};
  for (char c : lines) {
    if (c == '\n') {
      out += Text{cr, lf};
    } else {
      out += c;
    }
  }
  out += Text{cr, lf};
  return out;
}

}  // namespace Modem
