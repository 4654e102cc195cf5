// The dialing directory's file "dial.dir", in the folder of the configuration
// file: one entry a line in the data-file form, "System Name","Number",
// "Comments" and CR LF. Number is what follows ATDT: a telephone number for a
// real modem, or host or host:port for the built-in one.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "host/text.h"

struct DialEntry {
  Text name, number, comments;
  bool operator==(const DialEntry&) const = default;
};

inline constexpr const char* kDialDirectoryName = "dial.dir";
inline constexpr int kDialDirectoryChannel = 6;
inline constexpr size_t kDialNameLength = 24;
inline constexpr size_t kDialNumberLength = 60;
inline constexpr size_t kDialCommentsLength = 40;
inline constexpr size_t kDialEntriesMax = 999;

struct DialDirectory {
  std::vector<DialEntry> entries;
  int skipped = 0;  // lines that were not valid entries (blank lines aside)
};

// "dial.dir" in the folder of the given configuration file.
Text dialDirectoryPathBeside(const Text& configFile);
// Beside the program's configuration file.
Text dialDirectoryPath();

// `text` without the blanks before and after it.
std::string_view withoutOuterBlanks(std::string_view text);

// A field text the file can hold and the screen can show: at most `limit`
// characters, no double quote (the file form cannot carry one) and no control
// character.
bool dialFieldFits(const Text& text, size_t limit);
// A name and a number that are not blank, and every field within its limit.
bool validDialEntry(const DialEntry& entry);

// One line of the file as an entry: two or three items by the data-file
// rules (quoted or not, blanks around them dropped; an absent Comments is
// empty), making a valid entry. Anything else is no entry.
std::optional<DialEntry> parseDialEntry(std::string_view line);

// Reads the whole file. Lines that are no valid entry, and entries past the
// 999th, are skipped and counted; blank lines are passed over. A missing
// file is an empty directory; any other failure to read raises HostError.
DialDirectory readDialDirectory(const Text& path);

// Writes the entries to a file beside `path` and puts it in place only when
// it is complete; on failure the old file stays and HostError is raised.
void saveDialDirectory(const Text& path, const std::vector<DialEntry>& entries);

// The first entry whose name is `name`, letters compared without regard to
// case and blanks around either name left out; nothing when there is none.
std::optional<DialEntry> findDialEntry(const std::vector<DialEntry>& entries,
                                       std::string_view name);
// The same, looked up in a directory file; nothing also when the file
// cannot be read.
std::optional<DialEntry> lookUpDialEntry(const Text& path, std::string_view name);
