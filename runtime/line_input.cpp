/*
 * Reads one item from a typed line, as text or as a 16-bit number. Both parsers let firstItem cut
 * the item out and answer RedoFromStart when it finds more behind it.
 */
#include "runtime/line_input.h"

#include <cctype>
#include <cstdlib>

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits off the first item of a typed line. Returns false when anything but
// blanks follows it (a second item).
bool firstItem(const Text& line, Text& item) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    // An unclosed quote takes the rest of the line, trailing blanks included.
    if (close == Text::npos) {
      item = line.substr(i + 1);
      return true;
    }
    item = line.substr(i + 1, close - i - 1);
    i = close + 1;
    while (i < line.size() && isBlank(line[i])) ++i;
    return i == line.size();
  }
  size_t comma = line.find(',', i);
  item = line.substr(i, comma == Text::npos ? Text::npos : comma - i);
  while (!item.empty() && isBlank(item.back())) item.pop_back();
  // A comma counts as a second item even with nothing behind it, so "5," is refused.
  return comma == Text::npos;
}
}  // namespace

std::variant<Text, RedoFromStart> parseTextItem(const Text& line) {
  Text item;
  if (!firstItem(line, item)) return RedoFromStart{};
  return item;
}

std::variant<int16_t, RedoFromStart, NumberOverflow> parseNumberItem(const Text& line) {
  Text item;
  if (line.find('"') != Text::npos || !firstItem(line, item)) return RedoFromStart{};
  if (item.empty()) return int16_t{0};
  size_t i = 0;
  bool negative = false;
  if (item[i] == '+' || item[i] == '-') negative = item[i++] == '-';
  if (i == item.size()) return RedoFromStart{};
  long long value = 0;
  bool big = false;
  for (; i < item.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(item[i]))) return RedoFromStart{};
    value = value * 10 + (item[i] - '0');
    // Holding the value at 100000 keeps a long run of digits from overflowing while the loop still
    // checks the remaining characters: "999999x" gives RedoFromStart, not NumberOverflow.
    if (value > 100000) big = true, value = 100000;
  }
  if (negative) value = -value;
  if (big || value < -32768 || value > 32767) return NumberOverflow{};
  return static_cast<int16_t>(value);
}
