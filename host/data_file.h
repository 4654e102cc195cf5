// Data files in the current directory: comma-separated items, texts written
// quoted, CR LF ending a record. One implementation for every host.
#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "host/host_error.h"
#include "host/text.h"

namespace DataFile {
enum class Mode { Read, Write };
using Item = std::variant<int16_t, Text>;

// Write creates or empties the file. 53 when a file to read does not exist;
// errno is mapped to 61 62 64 70 75 76. 52 for a bad channel or one in use.
void open(const Text& name, Mode mode, int channel);
// Item reading rules: blanks skipped, quoted or unquoted texts, a line end
// ends an item, character 26 ends the file (62 "Input past end of file").
// A number outside -32768..32767 raises 6.
int16_t readNumber(int channel);
Text readText(int channel);
// One whole line as it stands, items and quotes untouched, up to a carriage
// return (with a line feed right after it) or a line feed, which are
// consumed; 62 when nothing is left. Character 26 ends the file here too.
Text readLine(int channel);
// Items separated by commas, numbers in decimal, texts in double quotes,
// then CR LF.
void writeRecord(int channel, const std::vector<Item>& items);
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

// Replacing a file whole: the new content goes to a file beside the one a
// name stands for, which takes its place only once written.
// The file `name` stands for: the end of its chain of symbolic links (a link
// to a file that does not exist yet names that file), or `name` itself.
Text fileBehindLinks(const Text& name);
// Creates `copy` empty (or empties it) with the permissions and the owner of
// `original` when that exists, so the new contents never sit under wider
// permissions; an owner this process may not give is left as it is.
void createLike(const Text& original, const Text& copy);
// Flushes `written` to the disk, then renames it to `name`. Errors raised.
void putInPlace(const Text& written, const Text& name);
}  // namespace DataFile
