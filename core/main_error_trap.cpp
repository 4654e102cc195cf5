#include "core/main_error_trap.h"

#include <array>

#include "core/dial_directory.h"
#include "core/screens.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/data_file.h"
#include "host/error_trap.h"

namespace {

constexpr int kNoticeTop = 9;
constexpr int kNoticeColumn = 25;

const std::array<Text, 5>& noticeRows() {
  static const std::array<Text, 5> rows = {
      cp437("┌─────────────────────────┐"), cp437("│                         │"),
      cp437("│   Directory Empty!!!    │"), cp437("│                         │"),
      cp437("└─────────────────────────┘")};
  return rows;
}

// The branch has no error path of its own: while it runs the trap is busy,
// so an error here is dropped on the spot instead of ending the program.
template <class F>
void dropErrors(F&& body) {
  try {
    body();
  } catch (const HostError&) {
  }
}

void printNotice(int foreground, int background) {
  dropErrors([&] { Console::setColours(foreground, background); });
  int row = kNoticeTop;
  for (const Text& text : noticeRows()) {
    dropErrors([&] { Console::moveCursor(row, kNoticeColumn); });
    dropErrors([&] { Console::print(text, true); });
    ++row;
  }
}

// Creates the file empty when it does not exist; an existing one is kept.
void createDirectoryFile(const Text& path) {
  try {
    DataFile::open(path, DataFile::Mode::Read, kDialDirectoryChannel);
  } catch (const HostError& error) {
    if (error.number != HostErrorNumber::FileNotFound) return;
    dropErrors([&] { DataFile::open(path, DataFile::Mode::Write, kDialDirectoryChannel); });
  }
  dropErrors([] { DataFile::close(kDialDirectoryChannel); });
}

// A file that cannot be read counts as empty.
bool directoryEmpty(const Text& path) {
  try {
    return readDialDirectory(path).entries.empty();
  } catch (const HostError&) {
    return true;
  }
}

[[noreturn]] void fileNotFound() {
  const Text path = dialDirectoryPath();
  // The notice tells a first-time user why the directory comes up; with
  // entries in it the directory itself is the news.
  if (directoryEmpty(path)) {
    printNotice(14, 1);
    dropErrors([] { Clock::pause(2); });
    printNotice(0, 0);
  }
  createDirectoryFile(path);
  // Done with this error: a later one is handled like any other.
  ErrorTrap::resumeNext();
  throw GoTo{Screen::DialingDirectory};
}

}  // namespace

void mainErrorTrap() {
  if (ErrorTrap::errorNumber() == HostErrorNumber::FileNotFound) fileNotFound();
  ErrorTrap::resumeNext();
}
