// Data files: comma-separated items, read with the item rules of the
// configuration file, written with texts in double quotes and CR LF.
#include "runtime/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "runtime/data_items.h"
#include "runtime/host_error.h"
#include "runtime/whole_file.h"

namespace DataFile {
namespace {
// Valid channel numbers are 1 to 15; slot 0 is never opened.
constexpr int kChannels = 16;

struct Channel {
  bool open = false;
  Mode mode = Mode::Read;
  std::string content;  // read: the whole file
  size_t pos = 0;
  // Set only for writing; the channel owns it until `close` or `closeAll`.
  FILE* out = nullptr;
};
Channel channels[kChannels];

Channel& channel(int number) {
  // The range is tested first, so the array is never indexed outside its bounds.
  if (number < 1 || number >= kChannels || !channels[number].open)
    raiseHostError(HostErrorNumber::BadFileNumber);
  return channels[number];
}

// An open channel of the given mode.
Channel& channel(int number, Mode mode) {
  Channel& ch = channel(number);
  if (ch.mode != mode) raiseHostError(HostErrorNumber::BadFileMode);
  return ch;
}

// The channel's items from where the last read stopped; InputPastEnd when
// nothing but blanks is left.
ItemReader items(Channel& ch) {
  // The reader holds a reference to `ch.pos`, so what it reads, and the blanks skipped by this
  // check, move the channel on for the next call.
  ItemReader reader(ch.content, ch.pos);
  if (reader.nothingLeft()) raiseHostError(HostErrorNumber::InputPastEnd);
  return reader;
}
}  // namespace

int errorOfErrno(int err, Mode mode) {
  switch (err) {
    case ENOENT:
      // Writing creates a missing file, so ENOENT then means that a directory on the path is
      // missing.
      return mode == Mode::Read ? HostErrorNumber::FileNotFound : HostErrorNumber::PathNotFound;
    case ENOTDIR:
      return HostErrorNumber::PathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return HostErrorNumber::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return HostErrorNumber::BadFileName;
    case EACCES:
    case EPERM:
    case EROFS:  // a write-protected disk
      return HostErrorNumber::PermissionDenied;
    case EISDIR:
    case ETXTBSY:
      return HostErrorNumber::PathFileAccessError;
    case EIO:
      return HostErrorNumber::DeviceIoError;
    default:
      return HostErrorNumber::PathFileAccessError;
  }
}

namespace {
// Created or emptied; never a device or a pipe, and no wait for a reader.
FILE* openRegularForWriting(const Text& name) {
  struct stat st {};
  // Looking first keeps a device or pipe from being opened at all; a missing file passes, as it is
  // created below. The open file is checked again because the name may have come to mean something
  // else meanwhile.
  if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    raiseHostError(HostErrorNumber::BadFileMode);
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) raiseHostError(errorOfErrno(errno, Mode::Write));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    raiseHostError(HostErrorNumber::BadFileMode);
  }
  // Non-blocking mode was needed for the open alone.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    // Saved because `::close` may change `errno`.
    const int err = errno;
    ::close(fd);
    raiseHostError(errorOfErrno(err, Mode::Write));
  }
  return out;
}
}  // namespace

void open(const Text& name, Mode mode, int number) {
  if (number < 1 || number >= kChannels) raiseHostError(HostErrorNumber::BadFileNumber);
  if (channels[number].open) raiseHostError(HostErrorNumber::FileAlreadyOpen);
  // A zero character would cut the name short in `c_str`.
  if (name.empty() || name.find('\0') != Text::npos) raiseHostError(HostErrorNumber::BadFileName);
  // Filled on the side and stored at the end, so a failed open leaves the slot free.
  Channel ch;
  ch.mode = mode;
  if (mode == Mode::Read) {
    const WholeFile file = readWhole(name, kSettingsFileLimit);
    if (file.cut) raiseHostError(HostErrorNumber::OutOfMemory);
    ch.content = file.bytes;
  } else {
    ch.out = openRegularForWriting(name);
  }
  ch.open = true;
  channels[number] = std::move(ch);
}

int16_t readNumber(int number) {
  const Text item = items(channel(number, Mode::Read)).number();
  char* end = nullptr;
  double value = std::strtod(item.c_str(), &end);
  // An item without a leading number counts as 0.
  if (end == item.c_str()) value = 0;
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  value = std::nearbyint(value);
  // The negated test also refuses NaN, and 32767.5 has become 32768 by now.
  if (!(value >= -32768.0 && value <= 32767.0)) raiseHostError(HostErrorNumber::Overflow);
  return static_cast<int16_t>(value);
}

Text readText(int number) { return items(channel(number, Mode::Read)).text(); }

Text readLine(int number) {
  Channel& ch = channel(number, Mode::Read);
  ItemReader reader(ch.content, ch.pos);
  // Unlike in `items`, blanks count as content, so a line of blanks is returned as it stands.
  if (reader.atEnd()) raiseHostError(HostErrorNumber::InputPastEnd);
  return reader.line();
}

void writeRecord(int number, const std::vector<Item>& items) {
  Channel& ch = channel(number, Mode::Write);
  std::string record;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) record += ',';
    if (const auto* n = std::get_if<int16_t>(&items[i]))
      record += std::to_string(*n);
    else
      record += '"' + std::get<Text>(items[i]) + '"';
  }
  record += "\r\n";
  // Flushing each record lets a full disk show up in this call and not first at `close`.
  if (std::fwrite(record.data(), 1, record.size(), ch.out) != record.size() ||
      std::fflush(ch.out) != 0)
    raiseHostError(errorOfErrno(errno, Mode::Write));
}

void writeBytes(int number, const Text& bytes) {
  Channel& ch = channel(number, Mode::Write);
  if (std::fwrite(bytes.data(), 1, bytes.size(), ch.out) != bytes.size() ||
      std::fflush(ch.out) != 0)
    raiseHostError(errorOfErrno(errno, Mode::Write));
}

void close(int number) {
  Channel& ch = channel(number);
  int result = 0;
  int err = 0;
  if (ch.out) {
    result = std::fclose(ch.out);
    err = errno;
  }
  // The slot is freed before the error is raised, so the number can be used again even when
  // `fclose` fails.
  ch = Channel{};
  if (result != 0) raiseHostError(errorOfErrno(err, Mode::Write));
}

void closeAll() {
  // Errors from closing are not reported, so every channel gets its turn.
  for (auto& ch : channels) {
    if (ch.out) std::fclose(ch.out);
    ch = Channel{};
  }
}

}  // namespace DataFile
