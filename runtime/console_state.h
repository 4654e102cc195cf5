// The console model's inner steps, shared by line input and teletype output
// (not for the program's procedures).
#pragma once
#include <cstdint>

#include "runtime/text.h"

namespace Console {
uint8_t attribute();           // the attribute byte of the current colours
void writeByte(uint8_t byte);  // one glyph at the cursor, wrapping after column 80
void lineFeed();               // next row, same column, scrolling the text area
void carriageReturn();
void backspace();  // one column left, nothing erased
void tab();        // next tab stop (columns 9, 17, ...)
Text takeSoftKeyText(int key);
}  // namespace Console
