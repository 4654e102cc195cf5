// Any bytes as "dial.dir": the reader gives a directory of valid entries, at
// most 999, with every other non-blank line counted as unshown, and raises
// nothing. A change keeps every line it does not touch: deleting the first
// entry and adding it back leaves the same entries, and the same unshown
// lines.
// Run: fuzz_dial_directory [corpus-dir] fuzz/seeds/dial_directory
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/dial_directory.h"
#include "fuzz/scratch_folder.h"
#include "runtime/data_file.h"
#include "runtime/host_error.h"

namespace {

[[noreturn]] void fail(const char* what, long number = 0) {
  std::fprintf(stderr, "fuzz_dial_directory: %s %ld\n", what, number);
  std::abort();
}

// The file lives in a folder of its own.
const std::string& directoryPath() {
  static const std::string path =
      newScratchFolder([](const char* what) { fail(what); }) + "/" + kDialDirectoryName;
  return path;
}

// Lines as the reader splits them: at CR LF, CR or LF, up to character 26.
size_t lineCount(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1a'));
  size_t lines = 0;
  for (size_t i = 0; i < text.size();) {
    ++lines;
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) break;
    i = end + 1;
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

DialDirectory read(const char* what) {
  try {
    return readDialDirectory(directoryPath());
  } catch (const HostError& error) {
    fail(what, error.number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(directoryPath(), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(size));
  DataFile::closeAll();

  const DialDirectory d = read("the reader raised");
  if (d.entries.size() > kDialEntriesMax)
    fail("too many entries", static_cast<long>(d.entries.size()));
  if (d.damaged < 0 || d.beyondLimit < 0 ||
      d.entries.size() + static_cast<size_t>(d.damaged + d.beyondLimit) > lineCount(bytes))
    fail("more entries and unshown lines than lines", d.damaged);
  if (d.lines.size() != d.entries.size()) fail("an entry without its line");
  for (const DialEntry& e : d.entries)
    if (!validDialEntry(e)) fail("an invalid entry was taken");

  // A full list takes no entry back once another moved up from beyond it.
  if (d.entries.empty() || d.beyondLimit > 0) return 0;
  try {
    const DialEntry first = d.entries.front();
    if (!changeDialDirectory(directoryPath(), {DialChange::Kind::Delete, d.lines.front(), {}, {}})
             .result.applied)
      fail("the first entry was not found");
    changeDialDirectory(directoryPath(), {DialChange::Kind::Add, {}, first, {}});
  } catch (const HostError& error) {
    fail("a change failed", error.number);
  }
  const DialDirectory again = read("a changed directory does not read back");
  std::vector<DialEntry> expected(d.entries.begin() + 1, d.entries.end());
  std::vector<DialEntry> got = again.entries;
  if (got.empty() || !(got.back() == d.entries.front())) fail("the added entry is not last");
  got.pop_back();
  if (got != expected) fail("the other entries changed");
  if (again.damaged != d.damaged || again.afterEnd != d.afterEnd)
    fail("unshown lines changed", again.damaged);
  return 0;
}
