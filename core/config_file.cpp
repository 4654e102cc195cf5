/*
 * Moves the settings between a TerminalConfig and its file. The whole-file functions open
 * DataChannel::Config, run the record functions on it and close it; the record functions
 * themselves take a channel that is already open. textFields and configItems each spell out the
 * field order, so a field added to one must go at the same place in the other, or a saved file
 * reads back into the wrong fields.
 */
#include "core/config_file.h"

#include <array>

#include "runtime/whole_file.h"

namespace {
std::array<Text*, 7> textFields(TerminalConfig& c) {
  return {&c.speed, &c.port, &c.parity, &c.dataBits, &c.stopBits, &c.downloadPath, &c.initString};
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
  // The defaults give ",N,8,1".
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
  DataFile::open(name, DataFile::Mode::Read, DataChannel::Config);
  DataFile::closingAfter(DataChannel::Config,
                         [&] { readConfigRecord(DataChannel::Config, config); });
}

void writeConfigFile(const Text& name, const TerminalConfig& config) {
  DataFile::open(name, DataFile::Mode::Write, DataChannel::Config);
  DataFile::closingAfter(DataChannel::Config,
                         [&] { writeConfigRecord(DataChannel::Config, config); });
}

void saveConfigFile(const Text& name, const TerminalConfig& config) {
  // The record goes to the temporary name, never straight to `name`; returning true lets the new
  // file take its place.
  DataFile::replaceWhole(name, [&](const Text& temporary) {
    writeConfigFile(temporary, config);
    return true;
  });
}
