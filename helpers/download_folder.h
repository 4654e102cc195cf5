// Where a download lands. The terminal hands pcz its configured download
// path in ORVANE_DOWNLOAD_PATH. A path that names a folder on this machine
// receives every download: the files a Zmodem or Ymodem sender names, and
// the Xmodem file the user names (the path and the name arrive joined in one
// word). A path written for DOS (a backslash in it, or a drive letter such as
// "C:") names nothing here: the files the sender names land in the current
// folder and the Xmodem word is taken as it stands, a name of its own in the
// current folder. So does an empty path, or none.
#pragma once
#include <string>

namespace Pcz {

bool isDosPath(const std::string& path);

struct DownloadFolder {
  std::string folder;   // the configured folder; "" for the current one
  std::string problem;  // why the path names no usable folder; "" when it does
};

// What the configured `path` gives.
DownloadFolder downloadFolder(const std::string& path);

// The file an Xmodem download writes for the `word` on its command line,
// built from `folder` (downloadFolder's) and the name typed after it: inside
// the folder even when the path lacks its closing '/'.
std::string namedDownloadFile(const std::string& word, const std::string& folder);

}  // namespace Pcz
