// Writing a whole text to a descriptor that may take it in pieces.
#pragma once
#include <string>

// Writes `text` to `fd`, again after an interrupted or partial write; stops
// at the first failure (a terminal or file that is gone keeps nothing anyway).
void writeAll(int fd, const std::string& text);
