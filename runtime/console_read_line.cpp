// Line input: the prompt, one edited line, then the item's parsing with
// "Redo from start" and "Overflow".
#include <algorithm>
#include <optional>
#include <variant>

#include "host/keyboard.h"
#include "runtime/console.h"
#include "runtime/console_state.h"
#include "runtime/line_input.h"

namespace Console {
namespace {
constexpr size_t kMaxLine = 254;

void eraseLast(Text& line) {
  line.pop_back();
  if (cursorColumn() > 1) {
    backspace();
    writeByte(' ');
    backspace();
  }
}

void append(Text& line, const Text& typed, size_t maxLength) {
  for (unsigned char ch : typed) {
    if (line.size() >= maxLength) return;
    line += static_cast<char>(ch);
    writeByte(ch);
  }
}

// How a line is edited: a line of input takes the function keys' soft-key
// texts and Esc erases it; a field takes only text, and Esc cancels it.
enum class Editing { Line, Field };

// Printable keys go to the end of the line; Backspace erases the last
// character, Enter ends it; other extended keys are ignored. Nothing when a
// field was cancelled.
std::optional<Text> editLine(const Text& initial = Text(), size_t maxLength = kMaxLine,
                             Editing editing = Editing::Line) {
  Text line;
  append(line, initial, maxLength);
  for (;;) {
    KeyEvent key = Keyboard::wait();
    if (key.ch == 13) break;
    if (key.ch == 8) {
      if (!line.empty()) eraseLast(line);
    } else if (key.ch == 27 && editing == Editing::Field) {
      print("", true);
      return std::nullopt;
    } else if (key.ch == 27) {
      while (!line.empty()) eraseLast(line);
    } else if (key.ch >= 32 || key.ch == 9) {
      append(line, Text(1, key.ch == 9 ? ' ' : static_cast<char>(key.ch)), maxLength);
    } else if (key.ch == 0 && key.scan >= ScanCode::F1 && key.scan <= ScanCode::F8 &&
               editing == Editing::Line) {
      append(line, takeSoftKeyText(key.scan - ScanCode::F1 + 1), maxLength);
    }
  }
  print("", true);
  return line;
}
}  // namespace

Text readLineText(const Text& prompt) {
  for (;;) {
    print(prompt, false);
    auto parsed = parseTextItem(*editLine());
    if (auto* text = std::get_if<Text>(&parsed)) return *text;
    print("Redo from start", true);
  }
}

std::optional<Text> readLineAsTyped(const Text& prompt, const Text& initial, size_t maxLength) {
  print(prompt, false);
  showFieldCursor(true);
  try {
    // The editing itself stops the initial text at the length too.
    std::optional<Text> line = editLine(initial, std::min(maxLength, kMaxLine), Editing::Field);
    showFieldCursor(false);
    return line;
  } catch (...) {
    showFieldCursor(false);
    throw;
  }
}

int16_t readLineNumber(const Text& prompt) {
  for (;;) {
    print(prompt, false);
    auto parsed = parseNumberItem(*editLine());
    if (auto* number = std::get_if<int16_t>(&parsed)) return *number;
    if (std::holds_alternative<NumberOverflow>(parsed)) print("Overflow", true);
    print("Redo from start", true);
  }
}

}  // namespace Console
