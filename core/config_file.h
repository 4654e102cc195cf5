// The configuration file "qxcfg.dat": one record of the eight fields of
// TerminalConfig, music first, as comma-separated items ended by CR LF.
#pragma once
#include <vector>

#include "core/data_channels.h"
#include "core/session.h"
#include "runtime/data_file.h"
#include "runtime/host_error.h"

inline constexpr const char* kConfigFileName = "qxcfg.dat";

// The settings a first start runs with when there is no configuration file.
TerminalConfig defaultConfig();

// The record's line settings as comSpec carries them after the speed:
// "," parity "," dataBits "," stopBits.
Text lineParamsOf(const TerminalConfig& config);

// Reads the eight fields in file order from an open channel. Each field is
// stored as soon as it is read, so when an item fails (InputPastEnd at the end of the
// file, 6 for a music value out of range) the fields read before it hold
// their new values and the rest keep theirs; the error is raised.
void readConfigRecord(int channel, TerminalConfig& config);
// The record as the items of one line, in file order.
std::vector<DataFile::Item> configItems(const TerminalConfig& config);
void writeConfigRecord(int channel, const TerminalConfig& config);

// Whole-file forms: open, read or write, close (the file is closed even when
// an item fails). Errors are raised, not trapped.
void readConfigFile(const Text& name, TerminalConfig& config);
void writeConfigFile(const Text& name, const TerminalConfig& config);
// The configuration menu's save: the record goes to a file beside `name`
// first and takes its place only when it was written whole, so a failed
// save leaves the old file as it was. A symbolic link stays and the file it
// names is replaced; the new file has the old one's permissions and owner.
// What is not a regular file is left alone (BadFileMode). Errors are raised.
void saveConfigFile(const Text& name, const TerminalConfig& config);
