// The dialing-directory screen (F1, and a first start without a
// configuration file): the entries of dial.dir under the frame, kept and
// changed with the keys on its key-help row, and the chosen one dialled.
#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/dial_directory.h"
#include "core/program.h"
#include "host/error_trap.h"
#include "host/host_error.h"
#include "host/keyboard.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "menus/dialing_directory_prompts.h"
#include "menus/dialing_directory_view.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"

namespace {

constexpr const char* kProc = "dialingDirectory";

struct Directory {
  Text path;
  std::vector<DialEntry> entries;
  size_t chosen = 0;
  // A file that exists but could not be read is never written over.
  std::optional<int> readError;
};

void beep() {
  step(kProc, [] { Speaker::beep(); });
}

// Beep and a line of explanation; the screen goes on.
std::optional<Screen> refuse(const Text& message) {
  beep();
  DirectoryView::showMessage(message);
  return std::nullopt;
}

Text unreadableMessage(int error) {
  return Text(kDialDirectoryName) + " cannot be read (" + hostErrorText(error) +
         "); it is left as it is.";
}

Text skippedMessage(int skipped) {
  return skipped == 1
             ? "1 line of dial.dir is not an entry and was skipped."
             : std::to_string(skipped) + " lines of dial.dir are not entries and were skipped.";
}

Directory load() {
  Directory d;
  d.path = dialDirectoryPath();
  try {
    DialDirectory file = readDialDirectory(d.path);
    d.entries = std::move(file.entries);
    if (file.skipped > 0) DirectoryView::showMessage(skippedMessage(file.skipped));
  } catch (const HostError& error) {
    d.readError = error.number;
    DirectoryView::showMessage(unreadableMessage(error.number));
  }
  return d;
}

// The file takes the changed list; on failure the beep, the reason, and both
// the file and the list stay as they were.
bool save(Directory& d, std::vector<DialEntry> changed) {
  if (d.readError) {
    refuse(unreadableMessage(*d.readError));
    return false;
  }
  try {
    saveDialDirectory(d.path, changed);
  } catch (const HostError& error) {
    refuse(Text(kDialDirectoryName) + " not saved (" + hostErrorText(error.number) +
           "); the file is as it was.");
    return false;
  }
  d.entries = std::move(changed);
  if (d.chosen >= d.entries.size()) d.chosen = d.entries.empty() ? 0 : d.entries.size() - 1;
  return true;
}

// Back to the terminal with the modem's echo on; on a first start, on with
// start-up, which opens the line.
Screen leave() {
  DirectoryView::clear();
  if (SerialLine::isOpen()) step(kProc, [] { SerialLine::send("ATE1", true); });
  return Program::startUpFinished ? Screen::TerminalLoop : Screen::StartUpAfterDirectory;
}

// Dials on the open line; before start-up has opened it, the number waits
// for the opening.
std::optional<Screen> dial(const DialEntry& entry) {
  if (Program::startUpFinished && !SerialLine::isOpen())
    return refuse("The line is not open: there is nothing to dial on.");
  DirectoryView::clear();
  if (!Program::startUpFinished) {
    Program::pendingDial = entry.number;
    return Screen::StartUpAfterDirectory;
  }
  step(kProc, [&] { SerialLine::send("ATDT" + entry.number, true); });
  return Screen::TerminalLoop;
}

std::optional<Screen> addEntry(Directory& d, const Text&) {
  if (d.entries.size() >= kDialEntriesMax) return refuse("The directory is full (999 entries).");
  const std::optional<DialEntry> entry = DirectoryPrompts::askEntry(DialEntry{});
  if (!entry) return std::nullopt;
  std::vector<DialEntry> changed = d.entries;
  changed.push_back(*entry);
  if (save(d, std::move(changed))) d.chosen = d.entries.size() - 1;
  return std::nullopt;
}

std::optional<Screen> editEntry(Directory& d, const Text&) {
  if (d.entries.empty()) return refuse("There is no entry to edit.");
  const std::optional<DialEntry> entry = DirectoryPrompts::askEntry(d.entries[d.chosen]);
  if (!entry) return std::nullopt;
  std::vector<DialEntry> changed = d.entries;
  changed[d.chosen] = *entry;
  save(d, std::move(changed));
  return std::nullopt;
}

std::optional<Screen> deleteEntry(Directory& d, const Text&) {
  if (d.entries.empty()) return refuse("There is no entry to delete.");
  if (!DirectoryPrompts::askYesNo("Delete " + d.entries[d.chosen].name + "?")) return std::nullopt;
  std::vector<DialEntry> changed = d.entries;
  changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(d.chosen));
  save(d, std::move(changed));
  return std::nullopt;
}

std::optional<Screen> clearList(Directory& d, const Text&) {
  if (d.entries.empty()) return refuse("The list is empty already.");
  if (DirectoryPrompts::askYesNo("Clear the whole list?")) save(d, {});
  return std::nullopt;
}

std::optional<Screen> dialNumbered(Directory& d, const Text& key) {
  if (d.entries.empty()) return refuse("There is no entry to dial.");
  const std::optional<size_t> number = DirectoryPrompts::askEntryNumber(key == "#" ? Text() : key);
  if (!number) return std::nullopt;
  if (*number < 1 || *number > d.entries.size())
    return refuse("There is no entry " + std::to_string(*number) + ".");
  return dial(d.entries[*number - 1]);
}

std::optional<Screen> dialChosen(Directory& d, const Text&) {
  if (d.entries.empty()) return refuse("There is no entry to dial.");
  return dial(d.entries[d.chosen]);
}

std::optional<Screen> exitToTerminal(Directory&, const Text&) { return leave(); }

// Moving the bar: by one entry, by a page, or to either end.
std::optional<Screen> moveBar(Directory& d, long by) {
  if (d.entries.empty()) {
    beep();
    return std::nullopt;
  }
  const long last = static_cast<long>(d.entries.size()) - 1;
  const long target = std::clamp(static_cast<long>(d.chosen) + by, 0L, last);
  if (target == static_cast<long>(d.chosen)) beep();
  d.chosen = static_cast<size_t>(target);
  return std::nullopt;
}

struct LetterKey {
  const char* keys;  // the key characters, letters in capitals
  std::optional<Screen> (*run)(Directory&, const Text& key);
};
constexpr LetterKey kLetterKeys[] = {
    {"A", addEntry},
    {"E", editEntry},
    {"D", deleteEntry},
    {"C", clearList},
    {"#0123456789", dialNumbered},
    {"\r", dialChosen},
    {"X\x1b", exitToTerminal},
};

struct MoveKey {
  uint8_t scan;
  long by;
};
constexpr long kFar = 1L << 20;
constexpr MoveKey kMoveKeys[] = {
    {ScanCode::Up, -1},
    {ScanCode::Down, 1},
    {ScanCode::PgUp, -DirectoryView::kListRows},
    {ScanCode::PgDn, DirectoryView::kListRows},
    {ScanCode::Home, -kFar},
    {ScanCode::End, kFar},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<Screen> onKey(Directory& d, const Text& key) {
  if (key.size() == 2 && key[0] == '\0') {
    for (const MoveKey& move : kMoveKeys)
      if (static_cast<uint8_t>(key[1]) == move.scan) return moveBar(d, move.by);
  } else if (key.size() == 1 && key[0] != '\0') {
    for (const LetterKey& letter : kLetterKeys)
      if (Text(letter.keys).find(upper(key[0])) != Text::npos) return letter.run(d, key);
  }
  beep();
  return std::nullopt;
}

}  // namespace

Screen dialingDirectory() {
  DirectoryView::drawFrame();
  Directory d = load();
  for (;;) {
    DirectoryView::drawList(d.entries, d.chosen);
    const Text key = MenuKeys::waitForKey(kProc);
    DirectoryView::showMessage("");
    if (const std::optional<Screen> next = onKey(d, key)) return *next;
  }
}
