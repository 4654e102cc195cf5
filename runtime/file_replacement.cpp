// Reading and replacing data files whole (runtime/whole_file.h): regular files
// only, bounded reads, and replacements under a lock through a temporary
// file of their own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "runtime/data_file.h"
#include "runtime/file_names.h"
#include "runtime/host_error.h"
#include "runtime/whole_file.h"

namespace DataFile {
namespace {
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// Another program's replacement takes milliseconds; one that holds the lock
// this long is stuck, and the save is given up rather than the screen.
constexpr int kLockWaitMillis = 10000;
constexpr int kLockRetryMillis = 5;
// The file may be replaced between our open and our lock; so often we look
// again before giving up.
constexpr int kOpenAttempts = 100;
// mkstemps's six characters between the name and ".tmp".
constexpr const char* kTemporaryMark = "XXXXXX";
constexpr const char* kTemporaryEnd = ".tmp";

[[noreturn]] void raiseErrno(int err) { raiseHostError(errorOfErrno(err, Mode::Write)); }

void sleepMillis(int millis) {
  const timespec pause{0, millis * 1000000L};
  nanosleep(&pause, nullptr);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void waitForLock(int fd) {
  for (int waited = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; waited += kLockRetryMillis) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMillis) {
      const int err = errno == EWOULDBLOCK ? EBUSY : errno;
      ::close(fd);
      raiseErrno(err);
    }
    sleepMillis(kLockRetryMillis);
  }
}

// An open descriptor of `file` (created empty when it does not exist), with
// the lock held, that is still the file under that name. `created` tells
// whether this call made it.
int lockedDescriptor(const Text& file, bool& created) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    struct stat named {};
    int fd;
    created = false;
    if (stat(file.c_str(), &named) == 0) {
      if (!S_ISREG(named.st_mode)) raiseHostError(HostErrorNumber::BadFileMode);
      constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
      fd = ::open(file.c_str(), O_RDONLY | kFlags);
      // A file its owner may write but not read is still replaced.
      if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | kFlags);
    } else if (errno == ENOENT) {
      fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      created = fd >= 0;
    } else {
      raiseErrno(errno);
    }
    if (fd < 0) raiseErrno(errno);
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      raiseHostError(HostErrorNumber::BadFileMode);
    }
    waitForLock(fd);
    // The program we waited for may have put a new file in place meanwhile:
    // the lock must be on the file that bears the name now.
    if (stat(file.c_str(), &named) == 0 && sameFile(named, opened)) return fd;
    ::close(fd);
  }
  raiseErrno(EBUSY);
}

// A leftover of a replacement that was killed half-way. Only a regular file
// with exactly the temporary form of the name qualifies.
bool leftoverTemporary(const Text& folder, const Text& base, const char* entry) {
  const Text name = entry;
  const size_t mark = std::char_traits<char>::length(kTemporaryMark);
  const Text end = kTemporaryEnd;
  if (name.size() != base.size() + 1 + mark + end.size() || !name.starts_with(base + ".") ||
      !name.ends_with(end))
    return false;
  for (size_t i = base.size() + 1; i < base.size() + 1 + mark; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  struct stat st {};
  return lstat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every replacement holds the lock while its temporary file exists, so with
// the lock held any such file is one whose program was killed.
void removeLeftovers(const Text& file) {
  const Text folder = folderPart(file), base = namePart(file);
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing))
    if (leftoverTemporary(folder, base, entry->d_name)) unlink((folder + entry->d_name).c_str());
  closedir(listing);
}

// The permissions and owner of `original` on the new file, so its contents
// never sit under wider permissions; an owner this process may not give is
// left as it is.
void takeModeAndOwner(int fd, int originalFd, bool originalIsNew) {
  struct stat st {};
  if (originalIsNew || fstat(originalFd, &st) != 0) {
    // A new file: the permissions any file this process creates gets.
    const mode_t mask = umask(0);
    umask(mask);
    st.st_mode = 0666 & ~mask;
  } else if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    // The owner first: giving a file away clears its set-id bits.
    [[maybe_unused]] const int groupOnly = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (fchmod(fd, st.st_mode & 07777) != 0) raiseErrno(errno);
}

Text createTemporary(const Text& file, int fileFd, bool fileIsNew) {
  Text name = file + "." + kTemporaryMark + kTemporaryEnd;
  const int fd = mkostemps(
      name.data(), static_cast<int>(std::char_traits<char>::length(kTemporaryEnd)), O_CLOEXEC);
  if (fd < 0) raiseErrno(errno);
  try {
    takeModeAndOwner(fd, fileFd, fileIsNew);
  } catch (const HostError&) {
    ::close(fd);
    unlink(name.c_str());
    throw;
  }
  ::close(fd);
  return name;
}

void putInPlace(const Text& written, const Text& name) {
  // On the disk before it takes the name: a crash leaves the old file or the
  // new one, never an empty one.
  const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseErrno(errno);
  const bool synced = fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) raiseErrno(syncError);
  if (std::rename(written.c_str(), name.c_str()) != 0) raiseErrno(errno);
}

// A file this replacement created only to lock goes again when nothing was
// put in its place.
void removeIfStillEmpty(const Text& file, int fd) {
  struct stat opened {
  }, named{};
  if (fstat(fd, &opened) == 0 && opened.st_size == 0 && stat(file.c_str(), &named) == 0 &&
      sameFile(opened, named))
    unlink(file.c_str());
}
}  // namespace

int openRegularForReading(const Text& name) {
  struct stat st {};
  // Looked at before the open, which for a device could already act.
  if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    raiseHostError(HostErrorNumber::BadFileMode);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) raiseHostError(errorOfErrno(errno, Mode::Read));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    raiseHostError(HostErrorNumber::BadFileMode);
  }
  return fd;
}

WholeFile readWhole(const Text& name, size_t limit) {
  const int fd = openRegularForReading(name);
  WholeFile file;
  char buffer[65536];
  for (;;) {
    const size_t room = limit + 1 - file.bytes.size();
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, room));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      raiseHostError(errorOfErrno(err, Mode::Read));
    }
    if (got == 0) break;
    file.bytes.append(buffer, static_cast<size_t>(got));
    if (file.bytes.size() > limit) {
      file.bytes.resize(limit);
      file.cut = true;
      break;
    }
  }
  ::close(fd);
  return file;
}

Text fileBehindLinks(const Text& name) {
  Text file = name;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    Text target(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t n = readlink(file.c_str(), target.data(), target.size());
    if (n < 0) raiseErrno(errno);
    target.resize(static_cast<size_t>(n));
    file = target.starts_with('/') ? target : folderPart(file) + target;
  }
  raiseErrno(ELOOP);
}

void replaceWhole(const Text& name, const std::function<bool(const Text& temporary)>& write) {
  if (name.empty() || name.find('\0') != Text::npos) raiseHostError(HostErrorNumber::BadFileName);
  // Through symbolic links: the file they name is replaced, the links stay.
  const Text file = fileBehindLinks(name);
  bool created = false;
  const int fd = lockedDescriptor(file, created);
  Text temporary;
  try {
    removeLeftovers(file);
    temporary = createTemporary(file, fd, created);
    if (write(temporary)) {
      putInPlace(temporary, file);
    } else {
      unlink(temporary.c_str());
      if (created) removeIfStillEmpty(file, fd);
    }
  } catch (const HostError&) {
    if (!temporary.empty()) {
      struct stat st {};
      if (lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(temporary.c_str());
    }
    if (created) removeIfStillEmpty(file, fd);
    ::close(fd);
    throw;
  }
  ::close(fd);  // and with it the lock
}

}  // namespace DataFile
