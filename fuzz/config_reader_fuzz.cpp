// Any bytes as "qxcfg.dat": the reader gives a record or raises one of the
// item errors, never anything else, and never reads past the file. A record
// whose texts hold nothing the file form cannot carry reads back the same
// after it is saved. Run: fuzz_config_reader [corpus-dir] [seed-dir]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/config_file.h"
#include "fuzz/scratch_folder.h"

namespace {

[[noreturn]] void fail(const char* what, int number = 0) {
  std::fprintf(stderr, "fuzz_config_reader: %s %d\n", what, number);
  std::abort();
}

bool savable(const Text& text) {
  return text.find('"') == Text::npos && text.find('\x1a') == Text::npos;
}

bool savable(const TerminalConfig& c) {
  for (const Text* t :
       {&c.speed, &c.port, &c.parity, &c.dataBits, &c.stopBits, &c.downloadPath, &c.initString})
    if (!savable(*t)) return false;
  return true;
}

// The file lives in a folder of its own.
const std::string& configPath() {
  static const std::string path =
      newScratchFolder([](const char* what) { fail(what); }) + "/" + kConfigFileName;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = configPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DataFile::closeAll();

  TerminalConfig config;
  try {
    readConfigFile(path, config);
  } catch (const HostError& error) {
    if (error.number != HostErrorNumber::InputPastEnd && error.number != HostErrorNumber::Overflow)
      fail("unexpected error", error.number);
    return 0;
  }
  if (!savable(config)) return 0;
  writeConfigFile(path, config);
  TerminalConfig again;
  try {
    readConfigFile(path, again);
  } catch (const HostError& error) {
    fail("a saved record does not read back", error.number);
  }
  if (!(again == config)) fail("a saved record reads back different");
  return 0;
}
