// Parsing of a line typed at Console::readLine.
#pragma once
#include <cstdint>
#include <variant>

#include "runtime/text.h"

struct RedoFromStart {};
struct NumberOverflow {};

// A text item: outer blanks removed, ends at a comma unless in double quotes;
// anything after the item other than blanks is an extra item -> RedoFromStart.
std::variant<Text, RedoFromStart> parseTextItem(const Text& line);
// A whole number: empty gives 0; not a number or extra items -> RedoFromStart;
// outside -32768..32767 -> NumberOverflow (then the prompt again).
std::variant<int16_t, RedoFromStart, NumberOverflow> parseNumberItem(const Text& line);
