// The dialing directory's questions, each in a box over the list: an
// entry's three fields, a yes-or-no question and the number of an entry to
// dial. The caller draws the list again afterwards.
#pragma once
#include <optional>

#include "core/dial_directory.h"

namespace DirectoryPrompts {

// "System name:", "Number:", "Comments:" in turn, each starting from the
// field of `start`, and "Settings:" after Tab or Down in the comments (Enter
// there keeps the settings of `start`). Esc in any field, or a blank name or
// number, cancels; a field with a double quote, or settings that are not
// words key=value or give a known key a value it does not take, are refused
// with the beep and asked again.
std::optional<DialEntry> askEntry(const DialEntry& start);

// The question and "(Y/N)"; Y is yes, N and Esc are no, other keys beep.
bool askYesNo(const Text& question);

// "Dial entry:" starting from `typed`; the number typed, or nothing when the
// line was left empty or Esc cancelled it. A text that is no number gives 0.
std::optional<size_t> askEntryNumber(const Text& typed);

}  // namespace DirectoryPrompts
