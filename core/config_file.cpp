#include "core/config_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {
std::array<Text*, 7> textFields(TerminalConfig& c) {
  return {&c.speed, &c.port, &c.parity, &c.dataBits, &c.stopBits, &c.downloadPath, &c.initString};
}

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

// Closes the channel when the reading or writing between fails, then lets the
// first error go on.
template <class F>
void withChannel(int channel, F&& body) {
  try {
    body();
  } catch (const HostError&) {
    try {
      DataFile::close(channel);
    } catch (const HostError&) {
    }
    throw;
  }
  DataFile::close(channel);
}
}  // namespace

TerminalConfig defaultConfig() {
  TerminalConfig c;
  c.music = 1;
  c.speed = "2400";
  c.port = "com1";
  c.parity = "N";
  c.dataBits = "8";
  c.stopBits = "1";
  c.downloadPath = "";
  c.initString = "ATZ";
  return c;
}

Text lineParamsOf(const TerminalConfig& c) {
  return "," + c.parity + "," + c.dataBits + "," + c.stopBits;
}

void readConfigRecord(int channel, TerminalConfig& config) {
  config.music = DataFile::readNumber(channel);
  for (Text* field : textFields(config)) *field = DataFile::readText(channel);
}

std::vector<DataFile::Item> configItems(const TerminalConfig& c) {
  return {c.music, c.speed, c.port, c.parity, c.dataBits, c.stopBits, c.downloadPath, c.initString};
}

void writeConfigRecord(int channel, const TerminalConfig& config) {
  DataFile::writeRecord(channel, configItems(config));
}

void readConfigFile(const Text& name, TerminalConfig& config) {
  DataFile::open(name, DataFile::Mode::Read, kConfigChannel);
  withChannel(kConfigChannel, [&] { readConfigRecord(kConfigChannel, config); });
}

void writeConfigFile(const Text& name, const TerminalConfig& config) {
  DataFile::open(name, DataFile::Mode::Write, kConfigChannel);
  withChannel(kConfigChannel, [&] { writeConfigRecord(kConfigChannel, config); });
}

void saveConfigFile(const Text& name, const TerminalConfig& config) {
  const Text temporary = name + ".tmp";
  try {
    writeConfigFile(temporary, config);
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
