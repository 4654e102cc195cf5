#include "core/dial_directory.h"

#include <algorithm>
#include <filesystem>

#include "core/file_replace.h"
#include "core/program.h"
#include "host/data_file.h"
#include "host/host_error.h"
#include "host/text.h"

namespace {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool sameName(std::string_view a, std::string_view b) {
  return equalIgnoringCase(withoutOuterBlanks(a), withoutOuterBlanks(b));
}

// The items of one line: a quoted item runs to the next quote and may be
// followed only by blanks before the comma or the line's end; an unquoted
// one runs to the next comma, its closing blanks dropped. Nothing when a
// quote is never closed or something stands after a closing quote.
std::optional<std::vector<Text>> lineItems(std::string_view line) {
  std::vector<Text> items;
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  for (;;) {
    skipBlanks();
    if (at < line.size() && line[at] == '"') {
      const size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      items.emplace_back(line.substr(at + 1, close - at - 1));
      at = close + 1;
      skipBlanks();
      if (at < line.size() && line[at] != ',') return std::nullopt;
    } else {
      const size_t comma = std::min(line.find(',', at), line.size());
      std::string_view item = line.substr(at, comma - at);
      while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
      items.emplace_back(item);
      at = comma;
    }
    if (at >= line.size()) return items;
    ++at;  // the comma
  }
}

}  // namespace

Text dialDirectoryPathBeside(const Text& configFile) {
  const std::filesystem::path folder = std::filesystem::path(configFile).parent_path();
  return folder.empty() ? Text(kDialDirectoryName) : (folder / kDialDirectoryName).string();
}

Text dialDirectoryPath() { return dialDirectoryPathBeside(Program::configFile); }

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
         dialFieldFits(e.comments, kDialCommentsLength);
}

std::optional<DialEntry> parseDialEntry(std::string_view line) {
  const std::optional<std::vector<Text>> items = lineItems(line);
  if (!items || items->size() < 2 || items->size() > 3) return std::nullopt;
  DialEntry entry{(*items)[0], (*items)[1], items->size() == 3 ? (*items)[2] : Text()};
  if (!validDialEntry(entry)) return std::nullopt;
  return entry;
}

DialDirectory readDialDirectory(const Text& path) {
  DialDirectory directory;
  try {
    DataFile::open(path, DataFile::Mode::Read, kDialDirectoryChannel);
  } catch (const HostError& error) {
    if (error.number == HostErrorNumber::FileNotFound) return directory;
    throw;
  }
  DataFile::closingAfter(kDialDirectoryChannel, [&] {
    for (;;) {
      Text line;
      try {
        line = DataFile::readLine(kDialDirectoryChannel);
      } catch (const HostError& error) {
        if (error.number == HostErrorNumber::InputPastEnd) return;
        throw;
      }
      if (blank(line)) continue;
      std::optional<DialEntry> entry = parseDialEntry(line);
      if (entry && directory.entries.size() < kDialEntriesMax)
        directory.entries.push_back(std::move(*entry));
      else
        ++directory.skipped;
    }
  });
  return directory;
}

void saveDialDirectory(const Text& path, const std::vector<DialEntry>& entries) {
  replaceFileWhole(path, [&](const Text& temporary) {
    DataFile::open(temporary, DataFile::Mode::Write, kDialDirectoryChannel);
    DataFile::closingAfter(kDialDirectoryChannel, [&] {
      for (const DialEntry& e : entries)
        DataFile::writeRecord(kDialDirectoryChannel, {e.name, e.number, e.comments});
    });
  });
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
