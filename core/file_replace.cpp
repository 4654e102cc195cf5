#include "core/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/host_error.h"

namespace {

int renameError(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return HostErrorNumber::PermissionDenied;
    case ENOSPC:
      return HostErrorNumber::DiskFull;
    case ENOENT:
    case ENOTDIR:
      return HostErrorNumber::PathNotFound;
    default:
      return HostErrorNumber::PathFileAccessError;
  }
}

// Only a file of our own making goes: never a folder that happens to bear
// the name.
void removeTemporary(const Text& name) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(name, ignored)) std::filesystem::remove(name, ignored);
}

}  // namespace

void replaceFileWhole(const Text& name, const std::function<void(const Text& temporary)>& write) {
  const Text temporary = name + ".tmp";
  try {
    write(temporary);
  } catch (const HostError&) {
    removeTemporary(temporary);
    throw;
  }
  if (std::rename(temporary.c_str(), name.c_str()) != 0) {
    const int err = errno;
    removeTemporary(temporary);
    raiseHostError(renameError(err));
  }
}
