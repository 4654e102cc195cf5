// The parts of a file's path, for every part of the program and its helpers.
#pragma once
#include <string_view>

#include "runtime/text.h"

// Where a file lies: its path up to and including the slash before its name
// ("conf/qxcfg.dat" gives "conf/"), "" for a bare name; slashes repeated
// before the name count as one. It and a name make a path beside the file.
inline Text folderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  const size_t last = path.find_last_not_of('/', slash);
  return last == std::string_view::npos ? Text("/") : Text(path.substr(0, last + 1)) + "/";
}

// A path's last name, without its folder.
inline Text namePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return Text(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The folder a file lies in, named on its own: "." for a bare name, "/" for
// a file at the top.
inline Text folderOf(std::string_view path) {
  const Text folder = folderPart(path);
  if (folder.empty()) return ".";
  return folder == "/" ? folder : folder.substr(0, folder.size() - 1);
}
