/*
 * Keeps a running minimum and maximum of the noted addresses, for spread.
 */
#include "core/stack_probe.h"

namespace {
uintptr_t lowest = 0;
uintptr_t highest = 0;
int count = 0;
}  // namespace

namespace StackProbe {
void note(const void* frame) {
  const auto at = reinterpret_cast<uintptr_t>(frame);
  // count == 0 lets the first address replace the zeros reset leaves.
  if (count == 0 || at < lowest) lowest = at;
  if (count == 0 || at > highest) highest = at;
  ++count;
}
uintptr_t spread() { return count == 0 ? 0 : highest - lowest; }
int notes() { return count; }
void reset() { lowest = highest = 0, count = 0; }
}  // namespace StackProbe
