// The status line on row 1 of page 0: echo label, comSpec, display mode, the
// two key hints, the time of day and the seconds since start.
#pragma once
#include "runtime/text.h"

// " Echo ON  " (10 characters) or " Echo OFF" (9).
const Text& echoLabel(bool echoOn);

// Seconds since start-up in single precision; negative right after a start
// in the second half of a second, and after midnight.
float elapsedSeconds();

// Prints the line over what is there: nothing is cleared first, so the tail
// of a longer earlier line stays, and an item that does not fit on row 1
// goes on at the start of row 2.
void drawStatusLine(const Text& echoLabel);

// The rows the last drawing printed still hold what it left there, on the
// page and text area it printed in: drawing it again with the same texts
// would store nothing new.
bool statusLineStands();
// The row below the rows the last drawing printed on, where a drawing again
// with the same texts would store nothing new while those rows stand; 0 when
// any drawing again may change more (it failed, or reached the text area's
// bottom row).
int statusLineEndRow();
