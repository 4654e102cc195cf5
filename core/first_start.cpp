#include "core/first_start.h"

#include <array>

#include "core/dial_directory.h"
#include "core/session.h"
#include "runtime/data_file.h"
#include "runtime/procedure.h"

namespace {

// Part of start-up: an error on the way is the trap's, which drops it.
constexpr Procedure kProc{"startUp"};

constexpr int kNoticeTop = 9;
constexpr int kNoticeColumn = 25;

const std::array<Text, 5>& noticeRows() {
  static const std::array<Text, 5> rows = {
      cp437("┌─────────────────────────┐"), cp437("│                         │"),
      cp437("│   Directory Empty!!!    │"), cp437("│                         │"),
      cp437("└─────────────────────────┘")};
  return rows;
}

void printNotice(int foreground, int background) {
  kProc.setColours(foreground, background);
  int row = kNoticeTop;
  for (const Text& text : noticeRows()) {
    kProc.moveCursor(row, kNoticeColumn);
    kProc.print(text, true);
    ++row;
  }
}

// Creates the file empty when it does not exist; an existing one is kept.
void createDirectoryFile(const Text& path) {
  // Only "not found" means there is none to keep; the file is then created.
  try {
    DataFile::open(path, DataFile::Mode::Read, DataChannel::DialDirectory);
  } catch (const HostError& error) {
    if (error.number != HostErrorNumber::FileNotFound) return;
    kProc.call(DataFile::open, path, DataFile::Mode::Write, DataChannel::DialDirectory);
  }
  kProc.call(DataFile::close, DataChannel::DialDirectory);
}

// A file that cannot be read counts as empty.
bool directoryEmpty(const Text& path) {
  try {
    return readDialDirectory(path).entries.empty();
  } catch (const HostError&) {
    return true;
  }
}

}  // namespace

Screen firstStart() {
  const Text path = dialDirectoryPath();
  // The notice tells a first-time user why the directory comes up; with
  // entries in it the directory itself is the news.
  if (directoryEmpty(path)) {
    printNotice(14, 1);
    kProc.pause(2);
    printNotice(0, 0);
  }
  createDirectoryFile(path);
  session.firstStart = true;
  return Screen::DialingDirectory;
}
