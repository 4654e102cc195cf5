// What a window too small for the screen shows instead of it: a message
// that says which size is needed, its words wrapped to the window.
#pragma once
#include <string>
#include <vector>

// The message's rows for a window of `columns` x `rows` when the screen
// needs `neededColumns` x `neededRows`: the whole sentence where it fits,
// else shorter forms; never wider or taller than the window.
std::vector<std::string> smallWindowText(int neededColumns, int neededRows, int columns, int rows);
