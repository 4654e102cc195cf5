#include "core/file_replace.h"

#include <filesystem>

#include "host/data_file.h"
#include "host/host_error.h"

namespace {

// Only a file of our own making goes: never a folder that happens to bear
// the name.
void removeTemporary(const Text& name) {
  std::error_code ignored;
  if (std::filesystem::is_regular_file(name, ignored)) std::filesystem::remove(name, ignored);
}

}  // namespace

void replaceFileWhole(const Text& name, const std::function<void(const Text& temporary)>& write) {
  // Through symbolic links: the file they name is replaced, the links stay.
  const Text file = DataFile::fileBehindLinks(name);
  const Text temporary = file + ".tmp";
  try {
    DataFile::createLike(file, temporary);
    write(temporary);
    DataFile::putInPlace(temporary, file);
  } catch (const HostError&) {
    removeTemporary(temporary);
    throw;
  }
}
