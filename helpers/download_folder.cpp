/*
 * Checks a configured path against the file system, then uses the folder found to repair the
 * joined Xmodem word.
 */
#include "helpers/download_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace Pcz {

bool isDosPath(const std::string& path) {
  const bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive || path.find('\\') != std::string::npos;
}

DownloadFolder downloadFolder(const std::string& path) {
  // Neither case is a problem to report, so both strings stay empty.
  if (path.empty() || isDosPath(path)) return {};
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return {"", errno == ENOENT || errno == ENOTDIR ? "does not exist" : std::strerror(errno)};
  }
  if (!S_ISDIR(st.st_mode)) return {"", "is not a folder"};
  // Creating a file in a folder takes search permission as well as write.
  if (access(path.c_str(), W_OK | X_OK) != 0) return {"", std::strerror(errno)};
  return {path, ""};
}

std::string namedDownloadFile(const std::string& word, const std::string& folder) {
  // With folder "/tmp/in", the word "/tmp/ina.bin" becomes "/tmp/in/a.bin".
  if (folder.empty() || folder.ends_with('/') || !word.starts_with(folder)) return word;
  return folder + "/" + word.substr(folder.size());
}

}  // namespace Pcz
