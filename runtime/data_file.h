// Data files in the current directory: comma-separated items, texts written
// quoted, CR LF ending a record. One implementation for every host.
#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "runtime/host_error.h"
#include "runtime/text.h"

namespace DataFile {
enum class Mode { Read, Write };
using Item = std::variant<int16_t, Text>;

// Write creates or empties the file. FileNotFound when a file to read does
// not exist; errno is mapped to DiskFull, InputPastEnd, BadFileName,
// PermissionDenied, PathFileAccessError and PathNotFound. BadFileNumber for a
// bad channel or one in use.
// Only a regular file is read (BadFileMode for anything else, never waiting
// on a pipe or a device), and at most kSettingsFileLimit bytes of it: a
// longer one raises OutOfMemory.
void open(const Text& name, Mode mode, int channel);
// Item reading rules: blanks skipped, quoted or unquoted texts, a line end
// ends an item, character 26 ends the file (InputPastEnd).
// A number outside -32768..32767 raises Overflow.
int16_t readNumber(int channel);
Text readText(int channel);
// One whole line as it stands, items and quotes untouched, up to a carriage
// return (with a line feed right after it) or a line feed, which are
// consumed; 62 when nothing is left. Character 26 ends the file here too.
Text readLine(int channel);
// Items separated by commas, numbers in decimal, texts in double quotes,
// then CR LF.
void writeRecord(int channel, const std::vector<Item>& items);
// The bytes as they stand, nothing added.
void writeBytes(int channel, const Text& bytes);
void close(int channel);
void closeAll();

// Runs `body` on an open channel, then closes it. When the body fails the
// channel is closed all the same and the body's error goes on.
template <class F>
void closingAfter(int channel, F&& body) {
  try {
    body();
  } catch (const HostError&) {
    try {
      close(channel);
    } catch (const HostError&) {
    }
    throw;
  }
  close(channel);
}

// The error a failed file operation raises for its errno.
int errorOfErrno(int err, Mode mode);

}  // namespace DataFile
