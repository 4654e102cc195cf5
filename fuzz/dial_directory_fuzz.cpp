// Any bytes as "dial.dir": the reader gives a directory of valid entries, at
// most 999, with every other non-blank line counted as skipped, and raises
// nothing. What it read saves and reads back the same, with nothing skipped.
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
#include "host/data_file.h"
#include "host/host_error.h"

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
  if (d.skipped < 0 || d.entries.size() + static_cast<size_t>(d.skipped) > lineCount(bytes))
    fail("more entries and skipped lines than lines", d.skipped);
  for (const DialEntry& e : d.entries)
    if (!validDialEntry(e)) fail("an invalid entry was taken");

  try {
    saveDialDirectory(directoryPath(), d.entries);
  } catch (const HostError& error) {
    fail("a save failed", error.number);
  }
  const DialDirectory again = read("a saved directory does not read back");
  if (again.entries != d.entries || again.skipped != 0)
    fail("a saved directory reads back different");
  return 0;
}
