#include "helpers/transfer_progress.h"

#include <cctype>
#include <optional>

namespace Pcz {
namespace {

constexpr int64_t kSector = 128;

// The number after the last `label` in `message` (blanks may come between),
// and whether a '/' follows it; nothing without the label or a number.
struct Count {
  int64_t value = 0;
  bool ofTotal = false;  // "N/M"
  int64_t total = 0;
};

std::optional<int64_t> numberAt(const std::string& text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  const size_t start = at;
  int64_t value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
         at - start < 15) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

std::optional<Count> countAfter(const std::string& message, const char* label) {
  const size_t found = message.rfind(label);
  if (found == std::string::npos) return std::nullopt;
  size_t at = found + std::char_traits<char>::length(label);
  const std::optional<int64_t> value = numberAt(message, at);
  if (!value) return std::nullopt;
  Count count{*value, false, 0};
  if (at < message.size() && message[at] == '/') {
    ++at;
    if (const std::optional<int64_t> total = numberAt(message, at)) {
      count.ofTotal = true;
      count.total = *total;
    }
  }
  return count;
}

// A file's name stands in these messages, and the sender picks it: nothing
// in one counts as progress.
bool namesFile(const std::string& message) {
  const size_t start = message.find_first_not_of("\r\n");
  return start != std::string::npos && (message.compare(start, 11, "Receiving: ") == 0 ||
                                        message.compare(start, 9, "Sending: ") == 0 ||
                                        message.compare(start, 8, "Sending ") == 0);
}

}  // namespace

bool ReceiveProgress::newData(const std::string& message) {
  if (namesFile(message)) {
    reported_ = 0;  // a new file of the batch: its count starts again
    return false;
  }
  std::optional<Count> count = countAfter(message, "Bytes received:");
  if (!count) count = countAfter(message, "Blocks received:");
  if (!count || count->value <= reported_) return false;
  reported_ = count->value;
  return true;
}

bool SendProgress::onLastBlock(const std::string& message) {
  if (last_ || namesFile(message)) return last_;
  if (const std::optional<Count> bytes = countAfter(message, "Bytes Sent:")) {
    last_ = !bytes->ofTotal || bytes->value >= bytes->total;
  } else if (const std::optional<Count> sectors = countAfter(message, "sectors/kbytes sent:")) {
    const int64_t nameSectors = message.find("Ymodem") != std::string::npos ? 1 : 0;
    if (sectors->value < nameSectors) return false;  // the name's block
    const int64_t gone = (sectors->value - nameSectors) * kSector;
    last_ = fileSize_ - gone <= blockLength_;
  }
  return last_;
}

// How pcz shows a message.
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
