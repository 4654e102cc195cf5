// Replacing a data file whole: the new contents go to a file beside it, which
// takes the old one's place only once it is complete, so a failure at any
// point leaves the old file as it was. The new file has the old one's
// permissions and owner; a symbolic link stays, and the file it names is
// the one replaced.
#pragma once
#include <functional>

#include "host/text.h"

// `write` writes the complete file at the path it is given (raising
// HostError when it cannot). Errors are raised; the temporary file is gone
// afterwards either way.
void replaceFileWhole(const Text& name, const std::function<void(const Text& temporary)>& write);
