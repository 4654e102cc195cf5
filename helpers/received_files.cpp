#include "helpers/received_files.h"

#include <dirent.h>

#include <algorithm>
#include <iterator>

namespace Pcz {

std::set<std::string> folderNames(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  return names;
}

std::vector<std::string> newNames(const std::set<std::string>& before,
                                  const std::set<std::string>& after) {
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

}  // namespace Pcz
