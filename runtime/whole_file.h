// Data files read and replaced whole. Only regular files are read or
// replaced: anything else (a device, a pipe, a folder) is refused with
// BadFileMode and left as it is, and no open ever waits for a writer or
// reader at the other end. Reads are bounded.
//
// A replacement writes the new contents to a temporary file of its own
// beside the old one (same folder, a unique name, the old file's permissions
// and owner) and renames it into place only once it is complete, so a
// failure at any point leaves the old file as it was. It holds a lock on the
// file meanwhile, so two programs that change the same file one after the
// other each see the other's change. A symbolic link stays, and the file it
// names is the one replaced.
#pragma once
#include <cstddef>
#include <functional>

#include "runtime/text.h"

namespace DataFile {

inline constexpr size_t kSettingsFileLimit = 64 * 1024;

// Opens `name` for reading, refusing what is not a regular file (BadFileMode), without
// blocking; the descriptor is close-on-exec. Errors as for DataFile::open.
int openRegularForReading(const Text& name);

struct WholeFile {
  Text bytes;
  bool cut = false;  // the file is longer than the limit: `bytes` is its start
};
// At most `limit` bytes of a regular file. 53 when it does not exist.
WholeFile readWhole(const Text& name, size_t limit);

// The file `name` stands for: the end of its chain of symbolic links (a link
// to a file that does not exist yet names that file), or `name` itself.
Text fileBehindLinks(const Text& name);

// Replaces the file `name` stands for. `write` runs while the lock is held:
// it may read `name` (no other program using this lock changes it meanwhile)
// and writes the complete new file at the temporary name it is given; it
// returns false to leave the file as it is. Errors are raised; the temporary
// file is gone afterwards either way, and so are temporary files that a
// replacement killed half-way left behind.
void replaceWhole(const Text& name, const std::function<bool(const Text& temporary)>& write);

}  // namespace DataFile
