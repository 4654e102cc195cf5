// Which files a download brought: the names in the current folder before and
// after, so the final report says what arrived rather than trusting an exit
// status alone (a file the receiver skips still ends with status 0).
#pragma once
#include <set>
#include <string>
#include <vector>

namespace Pcz {

std::set<std::string> folderNames(const std::string& folder);
std::vector<std::string> newNames(const std::set<std::string>& before,
                                  const std::set<std::string>& after);

}  // namespace Pcz
