/*
 * Scans the device folder once and keeps the path with the greatest key; a folder that can't be
 * opened gives the same empty result as no adapter.
 */
#include "host/linux/usb_adapters.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <tuple>

namespace UsbAdapters {
namespace {
bool adapterName(const char* name) {
  return std::strncmp(name, "ttyUSB", 6) == 0 || std::strncmp(name, "ttyACM", 6) == 0;
}
}  // namespace

std::string newest() {
  const char* folderVariable = std::getenv("ORVANE_DEVICE_FOLDER");
  // A variable set to nothing counts as unset.
  const std::string folder = folderVariable && *folderVariable ? folderVariable : "/dev";
  DIR* entries = opendir(folder.c_str());
  if (!entries) return {};
  std::string best;
  std::tuple<time_t, long, std::string> bestKey{};
  while (const dirent* entry = readdir(entries)) {
    if (!adapterName(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // An entry that vanished since it was listed fails here and is skipped; a link to a character
    // device passes, as stat follows links.
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
    // The same change time: the later name, so the choice does not depend
    // on the folder's order.
    const std::tuple<time_t, long, std::string> key{info.st_ctim.tv_sec, info.st_ctim.tv_nsec,
                                                    entry->d_name};
    // With equal times ttyUSB1 beats ttyUSB0, whichever is listed first.
    if (best.empty() || key > bestKey) {
      best = path;
      bestKey = key;
    }
  }
  closedir(entries);
  return best;
}
}  // namespace UsbAdapters
