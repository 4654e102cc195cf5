// Any typed line through the parsing of Console::readLine: a text item, a
// number, "Redo from start" or an overflow, never a crash. A number read
// reads the same again from its decimal form; a plain text item (no quote,
// no comma, no blank or tab at either end) reads as itself. Run: fuzz_line_input [corpus-dir]
// [seed-dir]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/line_input.h"

namespace {
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_line_input: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Text line(reinterpret_cast<const char*>(data), size);

  const auto number = parseNumberItem(line);
  if (const int16_t* value = std::get_if<int16_t>(&number)) {
    const auto again = parseNumberItem(std::to_string(*value));
    const int16_t* same = std::get_if<int16_t>(&again);
    if (!same || *same != *value) fail("a number does not read back from its decimal form");
  }

  const auto text = parseTextItem(line);
  if (const Text* item = std::get_if<Text>(&text)) {
    if (item->size() > line.size()) fail("a text item longer than its line");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool plain = item->find('"') == Text::npos && item->find(',') == Text::npos &&
                       (item->empty() || (!blank(item->front()) && !blank(item->back())));
    if (plain) {
      const auto again = parseTextItem(*item);
      const Text* same = std::get_if<Text>(&again);
      if (!same || *same != *item) fail("a plain text item does not read as itself");
    }
  }
  return 0;
}
