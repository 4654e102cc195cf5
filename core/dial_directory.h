// The dialing directory's file "dial.dir", in the folder of the configuration
// file: one entry a line in the data-file form, "System Name","Number",
// "Comments" and CR LF, and after Comments, for an entry that has them, its
// settings ("profile=vt"; dial_settings.h). Number is what follows ATDT: a
// telephone number for a real modem, or host or host:port for the built-in
// one.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/data_channels.h"
#include "runtime/text.h"

struct DialEntry {
  Text name, number, comments;
  Text settings = {};  // empty for an entry of three fields
  bool operator==(const DialEntry&) const = default;
};

inline constexpr const char* kDialDirectoryName = "dial.dir";
inline constexpr size_t kDialNameLength = 24;
inline constexpr size_t kDialNumberLength = 60;
inline constexpr size_t kDialCommentsLength = 40;
inline constexpr size_t kDialEntriesMax = 999;

// dial.dir is read as far as this; a longer one is shown that far and never
// written.
inline constexpr size_t kDialDirectoryLimit = 16 * 1024 * 1024;

// What the screen shows of the file, and what it keeps unshown. Every line
// of the file stays in it as it stands through any change but the one made
// to an entry's own line.
struct DialDirectory {
  std::vector<DialEntry> entries;
  std::vector<Text> lines;  // each entry's line as it stands, without its line end
  int damaged = 0;          // lines that are no valid entry (blank lines aside)
  int beyondLimit = 0;      // valid entries past the 999th
  int afterEnd = 0;         // non-blank lines after a character 26
  bool cut = false;         // longer than kDialDirectoryLimit: read that far
  int unshown() const { return damaged + beyondLimit + afterEnd; }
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
// A name and a number that are not blank, every field within its limit, and
// settings the file can hold.
bool validDialEntry(const DialEntry& entry);

// One line of the file, without its line end, as an entry: two to four
// items read as the configuration file's items are (quoted or not, blanks
// around them dropped, what follows a closing quote the next item; an absent
// Comments is empty; a fourth item is the settings, which an entry holds
// only as words key=value), making a valid entry. Anything else is no entry, a
// line whose quote is never closed among them: its text would take in the
// line end.
std::optional<DialEntry> parseDialEntry(std::string_view line);

// The directory in the bytes of a file; `cut` when they are only its start,
// whose last line, unended, is then left out.
DialDirectory dialDirectoryOf(std::string_view bytes, bool cut = false);

// Reads the file (at most kDialDirectoryLimit bytes). A missing file is an
// empty directory; any other failure to read raises HostError, and so does a
// file that is not a regular one (BadFileMode).
DialDirectory readDialDirectory(const Text& path);

// The line an entry is written as, CR LF included: three fields, and the
// settings as a fourth only when there are any.
Text dialEntryLine(const DialEntry& entry);

// One change the screen makes. An entry is known by its exact line, so a
// change applies to the file as it is at the time, whatever another program
// did to it meanwhile.
struct DialChange {
  enum class Kind { Add, Edit, Delete, Clear };
  Kind kind = Kind::Add;
  Text line;                // Edit, Delete: the entry's line as the screen read it
  DialEntry entry;          // Add, Edit: the new entry
  std::vector<Text> lines;  // Clear: the lines of the entries it shows
};

struct DialChangeResult {
  Text bytes;  // the file after the change
  // False when the file stays as it was: the entry to edit or delete is not
  // in the file any more (another program changed or deleted it), or the
  // directory is full for an add.
  bool applied = false;
  bool full = false;
  int missed = 0;  // Clear: entries shown that another program changed or deleted
  // Add, Edit: the entry's place among the shown entries afterwards.
  std::optional<size_t> at;
};
DialChangeResult applyDialChange(std::string_view bytes, const DialChange& change);

struct DialSaved {
  DialChangeResult result;
  DialDirectory now;  // the file as it is after the change
};
// Applies the change to the file as it is now, under the file's lock, and
// replaces it whole when the change applies. A file that cannot be read, or
// one longer than kDialDirectoryLimit (OutOfMemory), is left as it is
// and HostError raised; so is a failed write, which leaves the old file.
DialSaved changeDialDirectory(const Text& path, const DialChange& change);

// The first entry whose name is `name`, letters compared without regard to
// case and blanks around either name left out; nothing when there is none.
std::optional<DialEntry> findDialEntry(const std::vector<DialEntry>& entries,
                                       std::string_view name);
// The same, looked up in a directory file; nothing also when the file
// cannot be read.
std::optional<DialEntry> lookUpDialEntry(const Text& path, std::string_view name);
