/*
 * Arrivals are found by subtraction: newNames() takes the names listed before a download from
 * those listed after it, so a file overwritten under its old name does not appear. The names carry
 * no folder, so renameToFree() and lastWritten() find them only while the listed folder is the
 * current one.
 */
#include "helpers/received_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace Pcz {

std::set<std::string> folderNames(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty set; as `before`, that makes every name in
  // `after` new.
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

std::string safeName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '_';
  }
  return safe;
}

std::string renameToFree(const std::string& from, const std::string& wanted) {
  // -1 tries the plain name, then 0 to 999 the suffixes: with "a" and "a.0" taken, the file
  // becomes "a.1".
  for (int n = -1; n < 1000; ++n) {
    const std::string name = n < 0 ? wanted : wanted + "." + std::to_string(n);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
      return name;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system that cannot refuse to replace: look first.
      struct stat st {};
      // lstat() does not follow links, so a dangling symbolic link counts as taken too.
      if (lstat(name.c_str(), &st) == 0) continue;
      return std::rename(from.c_str(), name.c_str()) == 0 ? name : "";
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

std::string lastWritten(const std::vector<std::string>& names) {
  std::string last;
  timespec lastTime{};
  for (const std::string& name : names) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const timespec t = st.st_mtim;
    // On equal times the later name in the list wins.
    if (last.empty() || t.tv_sec > lastTime.tv_sec ||
        (t.tv_sec == lastTime.tv_sec && t.tv_nsec >= lastTime.tv_nsec)) {
      last = name;
      lastTime = t;
    }
  }
  return last;
}

}  // namespace Pcz
