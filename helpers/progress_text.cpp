#include "helpers/progress_text.h"

namespace Pcz {
namespace {

bool control(unsigned char c) { return c < 32 || c == 127; }

bool passes(unsigned char c) {
  return !control(c) || c == '\r' || c == '\n' || c == '\t' || c == '\b';
}

// Where the name in a "Receiving: NAME\n" or "Sending: NAME\n" message lies:
// from after the label to the final line end.
bool nameSpan(const std::string& message, size_t& from, size_t& to) {
  const size_t start = message.find_first_not_of("\r\n");
  if (start == std::string::npos || !message.ends_with('\n')) return false;
  for (const char* label : {"Receiving: ", "Sending: "}) {
    if (message.compare(start, std::char_traits<char>::length(label), label) == 0) {
      from = start + std::char_traits<char>::length(label);
      to = message.size() - 1;
      return from <= to;
    }
  }
  return false;
}

}  // namespace

std::string shownProgress(const std::string& message) {
  std::string shown = message;
  size_t from = 0, to = 0;
  const bool named = nameSpan(message, from, to);
  for (size_t i = 0; i < shown.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(shown[i]);
    const bool inName = named && i >= from && i < to;
    if (inName ? control(c) : !passes(c)) shown[i] = '_';
  }
  return shown;
}

}  // namespace Pcz
