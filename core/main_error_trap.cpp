#include "core/main_error_trap.h"

#include <array>

#include "core/screens.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/data_file.h"
#include "host/error_trap.h"

namespace {

constexpr int kNoticeTop = 9;
constexpr int kNoticeColumn = 25;
constexpr int kDirectoryChannel = 6;
constexpr const char* kDirectoryFile = "dial.dir";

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
void createDirectoryFile() {
  try {
    DataFile::open(kDirectoryFile, DataFile::Mode::Read, kDirectoryChannel);
  } catch (const HostError& error) {
    if (error.number != HostErrorNumber::FileNotFound) return;
    dropErrors([] { DataFile::open(kDirectoryFile, DataFile::Mode::Write, kDirectoryChannel); });
  }
  dropErrors([] { DataFile::close(kDirectoryChannel); });
}

[[noreturn]] void fileNotFound() {
  printNotice(14, 1);
  dropErrors([] { Clock::pause(2); });
  printNotice(0, 0);
  createDirectoryFile();
  // Done with this error: a later one is handled like any other.
  ErrorTrap::resumeNext();
  throw GoTo{Screen::DialingDirectory};
}

}  // namespace

void mainErrorTrap() {
  if (ErrorTrap::errorNumber() == HostErrorNumber::FileNotFound) fileNotFound();
  ErrorTrap::resumeNext();
}
