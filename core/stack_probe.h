// Where on the stack a screen runs. The driver runs every screen from the
// same frame, so however often the user moves between screens the spread of
// these addresses stays zero; a screen that called another would show up
// here as a growing spread.
#pragma once
#include <cstdint>

namespace StackProbe {
// Records the caller's frame address (call it at the top of a screen).
void note(const void* frame);
// Highest minus lowest address recorded since the last reset.
uintptr_t spread();
int notes();
void reset();
}  // namespace StackProbe
