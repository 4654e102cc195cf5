#include "core/dial_directory.h"

#include <algorithm>

#include "core/dial_settings.h"
#include "core/session.h"
#include "runtime/data_file.h"
#include "runtime/data_items.h"
#include "runtime/file_names.h"
#include "runtime/host_error.h"
#include "runtime/text.h"
#include "runtime/whole_file.h"

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool sameName(std::string_view a, std::string_view b) {
  return equalIgnoringCase(withoutOuterBlanks(a), withoutOuterBlanks(b));
}

// The items of one line, read as the configuration file reads its items,
// the line ended by a carriage return. A line without a line end (the last)
// reads as if it had one, as it will once an entry is added after it; so a
// quote left open takes the line end into its text, which no entry can hold.
// Past the fifth item, more make no difference.
std::vector<Text> lineItems(std::string_view line) {
  const Text bytes = Text(line) + "\r";
  std::vector<Text> items;
  size_t at = 0;
  DataFile::ItemReader reader(bytes, at);
  while (items.size() < 5 && !reader.nothingLeft()) items.push_back(reader.text());
  return items;
}

constexpr char kEndOfFile = 26;

// One line of the file: its bytes as they stand, line end included, and its
// text without the line end.
struct FileLine {
  Text bytes;
  size_t textLength = 0;
  std::string_view text() const { return std::string_view(bytes).substr(0, textLength); }
  bool ended() const { return bytes.size() > textLength; }
};

// The file as lines up to the first character 26 and, from that character
// on, the rest as it stands. A line ends at CR LF, CR or LF.
struct SplitFile {
  std::vector<FileLine> lines;
  Text tail;
};

SplitFile split(std::string_view bytes, bool cut) {
  SplitFile file;
  const size_t end = std::min(bytes.find(kEndOfFile), bytes.size());
  file.tail = Text(bytes.substr(end));
  const std::string_view head = bytes.substr(0, end);
  for (size_t at = 0; at < head.size();) {
    size_t stop = head.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) {
      // The start of a longer file ends in the middle of a line.
      if (!cut || !file.tail.empty())
        file.lines.push_back({Text(head.substr(at)), head.size() - at});
      break;
    }
    size_t next = stop + 1;
    if (head[stop] == '\r' && next < head.size() && head[next] == '\n') ++next;
    file.lines.push_back({Text(head.substr(at, next - at)), stop - at});
    at = next;
  }
  return file;
}

Text joined(const SplitFile& file) {
  Text bytes;
  for (const FileLine& line : file.lines) bytes += line.bytes;
  return bytes + file.tail;
}

// The non-blank lines after the character 26 that begins `tail`; further
// characters 26 count as blanks.
int linesAfterEnd(std::string_view tail) {
  int lines = 0;
  bool text = false;
  for (size_t i = 1; i < tail.size(); ++i) {
    const char c = tail[i];
    if (c == '\r' || c == '\n') {
      lines += text;
      text = false;
    } else if (c != ' ' && c != kEndOfFile) {
      text = true;
    }
  }
  return lines + text;
}

// The directory in a split file, and for each entry the index of its line.
struct Classified {
  DialDirectory directory;
  std::vector<size_t> entryLine;
};

Classified classify(const SplitFile& file) {
  Classified c;
  DialDirectory& d = c.directory;
  for (size_t i = 0; i < file.lines.size(); ++i) {
    const std::string_view text = file.lines[i].text();
    if (blank(text)) continue;
    std::optional<DialEntry> entry = parseDialEntry(text);
    if (!entry) {
      ++d.damaged;
    } else if (d.entries.size() >= kDialEntriesMax) {
      ++d.beyondLimit;
    } else {
      d.entries.push_back(std::move(*entry));
      d.lines.emplace_back(text);
      c.entryLine.push_back(i);
    }
  }
  d.afterEnd = linesAfterEnd(file.tail);
  return c;
}

// The first shown entry whose line is `line` and that is not taken yet.
std::optional<size_t> entryWithLine(const Classified& c, const Text& line,
                                    const std::vector<bool>& taken = {}) {
  for (size_t k = 0; k < c.directory.lines.size(); ++k)
    if (c.directory.lines[k] == line && (taken.empty() || !taken[k])) return k;
  return std::nullopt;
}

}  // namespace

Text dialDirectoryPathBeside(const Text& configFile) {
  return folderPart(configFile) + kDialDirectoryName;
}

Text dialDirectoryPath() { return dialDirectoryPathBeside(session.configFile()); }

std::string_view withoutOuterBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool dialFieldFits(const Text& text, size_t limit) {
  if (text.size() > limit) return false;
  for (unsigned char c : text)
    if (c == '"' || c < 32 || c == 127) return false;
  return true;
}

bool validDialEntry(const DialEntry& e) {
  return !blank(e.name) && !blank(e.number) && dialFieldFits(e.name, kDialNameLength) &&
         dialFieldFits(e.number, kDialNumberLength) &&
         dialFieldFits(e.comments, kDialCommentsLength) && dialSettingsFit(e.settings);
}

std::optional<DialEntry> parseDialEntry(std::string_view line) {
  const std::vector<Text> items = lineItems(line);
  if (items.size() < 2 || items.size() > 4) return std::nullopt;
  DialEntry entry{items[0], items[1], items.size() >= 3 ? items[2] : Text(),
                  items.size() == 4 ? items[3] : Text()};
  // A fourth field holds settings; one left blank is none the program writes.
  if (items.size() == 4 && blank(entry.settings)) return std::nullopt;
  if (!validDialEntry(entry)) return std::nullopt;
  return entry;
}

DialDirectory dialDirectoryOf(std::string_view bytes, bool cut) {
  DialDirectory d = classify(split(bytes, cut)).directory;
  d.cut = cut;
  return d;
}

DialDirectory readDialDirectory(const Text& path) {
  try {
    const DataFile::WholeFile file = DataFile::readWhole(path, kDialDirectoryLimit);
    return dialDirectoryOf(file.bytes, file.cut);
  } catch (const HostError& error) {
    if (error.number == HostErrorNumber::FileNotFound) return {};
    throw;
  }
}

Text dialEntryLine(const DialEntry& e) {
  Text line = "\"" + e.name + "\",\"" + e.number + "\",\"" + e.comments + "\"";
  if (!e.settings.empty()) line += ",\"" + e.settings + "\"";
  return line + "\r\n";
}

DialChangeResult applyDialChange(std::string_view bytes, const DialChange& change) {
  DialChangeResult result;
  result.bytes = Text(bytes);
  SplitFile file = split(bytes, false);
  const Classified c = classify(file);
  const size_t shown = c.directory.entries.size();
  using Kind = DialChange::Kind;
  switch (change.kind) {
    case Kind::Add: {
      if (shown >= kDialEntriesMax) {
        result.full = true;
        return result;
      }
      // After the last entry shown, so that it is shown too.
      const size_t at = shown == 0 ? file.lines.size() : c.entryLine.back() + 1;
      if (at > 0 && !file.lines[at - 1].ended()) file.lines[at - 1].bytes += "\r\n";
      const Text line = dialEntryLine(change.entry);
      file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at),
                        FileLine{line, line.size() - 2});
      result.at = shown;
      break;
    }
    case Kind::Edit: {
      const std::optional<size_t> k = entryWithLine(c, change.line);
      if (!k) return result;
      FileLine& old = file.lines[c.entryLine[*k]];
      Text line = dialEntryLine(change.entry);
      line.resize(line.size() - 2);
      // The line keeps its own line end, or none.
      old = FileLine{line + old.bytes.substr(old.textLength), line.size()};
      result.at = *k;
      break;
    }
    case Kind::Delete: {
      const std::optional<size_t> k = entryWithLine(c, change.line);
      if (!k) return result;
      file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(c.entryLine[*k]));
      break;
    }
    case Kind::Clear: {
      std::vector<bool> taken(shown, false);
      for (const Text& line : change.lines) {
        const std::optional<size_t> k = entryWithLine(c, line, taken);
        if (k)
          taken[*k] = true;
        else
          ++result.missed;
      }
      // From the back, so that the indexes before stay right.
      for (size_t k = shown; k-- > 0;)
        if (taken[k])
          file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(c.entryLine[k]));
      break;
    }
  }
  result.applied = true;
  result.bytes = joined(file);
  return result;
}

DialSaved changeDialDirectory(const Text& path, const DialChange& change) {
  DialSaved saved;
  DataFile::replaceWhole(path, [&](const Text& temporary) {
    // Read again under the lock: the change applies to the file as it is now.
    DataFile::WholeFile file;
    try {
      file = DataFile::readWhole(path, kDialDirectoryLimit);
    } catch (const HostError& error) {
      if (error.number != HostErrorNumber::FileNotFound) throw;
    }
    if (file.cut) raiseHostError(HostErrorNumber::OutOfMemory);
    saved.result = applyDialChange(file.bytes, change);
    if (!saved.result.applied) {
      saved.now = dialDirectoryOf(file.bytes);
      return false;
    }
    DataFile::open(temporary, DataFile::Mode::Write, DataChannel::DialDirectory);
    DataFile::closingAfter(DataChannel::DialDirectory, [&] {
      DataFile::writeBytes(DataChannel::DialDirectory, saved.result.bytes);
    });
    saved.now = dialDirectoryOf(saved.result.bytes);
    return true;
  });
  return saved;
}

std::optional<DialEntry> findDialEntry(const std::vector<DialEntry>& entries,
                                       std::string_view name) {
  for (const DialEntry& e : entries)
    if (sameName(e.name, name)) return e;
  return std::nullopt;
}

std::optional<DialEntry> lookUpDialEntry(const Text& path, std::string_view name) {
  try {
    return findDialEntry(readDialDirectory(path).entries, name);
  } catch (const HostError&) {
    return std::nullopt;
  }
}
