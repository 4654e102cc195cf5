// Replacing a file whole (DataFile::fileBehindLinks, createLike,
// putInPlace): what a save needs so that a failure keeps the old file, and a
// success changes nothing but the content.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/data_file.h"
#include "host/host_error.h"

namespace DataFile {
namespace {
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

Text folderOf(const Text& name) {
  const size_t slash = name.rfind('/');
  return slash == Text::npos ? Text() : name.substr(0, slash + 1);
}
}  // namespace

Text fileBehindLinks(const Text& name) {
  Text file = name;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    Text target(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t n = readlink(file.c_str(), target.data(), target.size());
    if (n < 0) raiseHostError(errorOfErrno(errno, Mode::Write));
    target.resize(static_cast<size_t>(n));
    file = target.starts_with('/') ? target : folderOf(file) + target;
  }
  raiseHostError(errorOfErrno(ELOOP, Mode::Write));
}

void createLike(const Text& original, const Text& copy) {
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) raiseHostError(errorOfErrno(errno, Mode::Write));
  struct stat st {};
  if (stat(original.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // A new file: the permissions any file this process creates gets.
    const mode_t mask = umask(0);
    umask(mask);
    st.st_mode = 0666 & ~mask;
  } else if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    // The owner first: giving a file away clears its set-id bits.
    [[maybe_unused]] const int groupOnly = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  const bool modeSet = fchmod(fd, st.st_mode & 07777) == 0;
  const int error = errno;
  ::close(fd);
  if (!modeSet) raiseHostError(errorOfErrno(error, Mode::Write));
}

void putInPlace(const Text& written, const Text& name) {
  // On the disk before it takes the name: a crash leaves the old file or the
  // new one, never an empty one.
  const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseHostError(errorOfErrno(errno, Mode::Write));
  const bool synced = fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) raiseHostError(errorOfErrno(syncError, Mode::Write));
  if (std::rename(written.c_str(), name.c_str()) != 0)
    raiseHostError(errorOfErrno(errno, Mode::Write));
}

}  // namespace DataFile
