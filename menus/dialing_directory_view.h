// What the dialing-directory screen shows: the frame drawn through the
// display emulator, and over it with the console the entries in rows 5 to 20
// with a highlight bar, "page n of m" in the title row, a message row under
// the frame and a box over the list for questions.
#pragma once
#include <cstddef>
#include <vector>

#include "core/dial_directory.h"

namespace DirectoryView {

inline constexpr int kListTop = 5;
inline constexpr int kListRows = 16;
// Inside the question box: the first column and the rows for text.
inline constexpr int kBoxTextColumn = 6;
inline constexpr int kBoxFirstRow = 12;

// Blue console area, the frame on it, and a clear message row; the console
// may then write on rows 1 to 24.
void drawFrame();
// The page that holds entry `chosen`, the bar on it, and the page count.
void drawList(const std::vector<DialEntry>& entries, size_t chosen);
// One line under the frame; an empty text clears it. The console's colours
// are left as they were.
void showMessage(const Text& text);
// An empty box over the list; the console's colours are left at the box's
// text colours.
void drawBox();
// Everything cleared in black, the console's and the emulator's parts.
void clear();

}  // namespace DirectoryView
