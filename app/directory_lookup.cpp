/*
 * Reads the directory file afresh on each call and compares names in one folded form, so both
 * sides get the same trimming and the same raising of a to z. Other bytes must match exactly.
 */
#include "app/directory_lookup.h"

#include <fstream>
#include <vector>

namespace {
Text trimmed(const Text& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Text folded(const Text& text) {
  Text out = trimmed(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The quoted items of a line, or nothing when it is not a list of them.
std::optional<std::vector<Text>> quotedItems(const Text& line) {
  std::vector<Text> items;
  size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    const size_t close = line.find('"', at + 1);
    if (close == Text::npos) return std::nullopt;
    items.push_back(line.substr(at + 1, close - at - 1));
    at = close + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) return items;
    // Stepping past the comma demands another item: a line that ends right after a comma is
    // refused whole, not read as a shorter list.
    if (line[at++] != ',') return std::nullopt;
  }
}
}  // namespace

std::optional<Text> directoryNumber(const Text& file, const Text& name) {
  std::ifstream in(file, std::ios::binary);
  const Text wanted = folded(name);
  Text line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto items = quotedItems(line);
    // An entry with a blank number does not end the search, so a later entry of the same name can
    // still answer.
    if (items && items->size() >= 2 && folded((*items)[0]) == wanted &&
        !trimmed((*items)[1]).empty())
      return trimmed((*items)[1]);
  }
  return std::nullopt;
}
