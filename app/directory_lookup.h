// Finding an entry of the dialing directory by its name, for an address
// given on the command line.
#pragma once
#include <optional>

#include "host/text.h"

// The number of the first entry of `file` whose system name is `name` in any
// letter case, blanks around either ignored. The file holds one entry a
// line, "System Name","Number","Comments"; lines of another form are passed
// over, and a missing file has no entries.
std::optional<Text> directoryNumber(const Text& file, const Text& name);
