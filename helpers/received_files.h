// Which files a download brought: the names in the current folder before and
// after, so the final report says what arrived rather than trusting an exit
// status alone (a file the receiver skips still ends with status 0). Then
// the names they keep: a sender's name with control characters in it is
// stored with '_' for each, and what arrived of a failed download is kept
// as "name.part".
#pragma once
#include <set>
#include <string>
#include <vector>

namespace Pcz {

std::set<std::string> folderNames(const std::string& folder);
std::vector<std::string> newNames(const std::set<std::string>& before,
                                  const std::set<std::string>& after);

// `name` with every control character (0-31, 127) as '_'.
std::string safeName(const std::string& name);

// Renames `from` to `wanted`, or when that is taken to the first free one of
// "wanted.0", "wanted.1", ...; an existing file is never replaced. Returns
// the name it took, or "" when it could not be renamed.
std::string renameToFree(const std::string& from, const std::string& wanted);

// Of the files a failed download brought, the one it was writing when it
// failed: the one written last.
std::string lastWritten(const std::vector<std::string>& names);

}  // namespace Pcz
