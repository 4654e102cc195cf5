// The dialing-directory screen (F1, and a first start without a
// configuration file): the entries of dial.dir under the frame, kept and
// changed with the keys on its key-help row, and the chosen one dialled.
#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/call_end.h"
#include "core/core_screens.h"
#include "core/dial_directory.h"
#include "core/dial_settings.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "host/keyboard.h"
#include "host/serial_line.h"
#include "host/speaker.h"
#include "menus/dialing_directory_prompts.h"
#include "menus/dialing_directory_view.h"
#include "menus/file_failure.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "runtime/host_error.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"dialingDirectory"};

struct Directory {
  Text path;
  DialDirectory file;  // what the screen shows and keeps unshown
  size_t chosen = 0;
  // A file that exists but could not be read is never written over.
  std::optional<int> readError;
  const std::vector<DialEntry>& entries() const { return file.entries; }
};

void beep() { kProc.beep(); }

// Beep and a line of explanation; the screen goes on.
std::optional<Screen> refuse(const Text& message) {
  beep();
  DirectoryView::showMessage(message);
  return std::nullopt;
}

Text unreadableMessage(int error) {
  return Text(kDialDirectoryName) + " cannot be read: " + fileFailureReason(error) +
         "; it is left as it is.";
}

Text cutMessage() {
  Text message = kDialDirectoryName;
  message += " is over 16 MB: shown as far as read, and not changed.";
  return message;
}

Text counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The lines the screen does not show, by why; nothing when it shows them all.
Text unshownMessage(const DialDirectory& file) {
  std::vector<Text> parts;
  if (file.beyondLimit)
    parts.push_back(counted(file.beyondLimit, "entry beyond 999", "entries beyond 999"));
  if (file.damaged) parts.push_back(counted(file.damaged, "damaged line", "damaged lines"));
  if (file.afterEnd) parts.push_back(counted(file.afterEnd, "after Ctrl-Z", "after Ctrl-Z"));
  if (parts.empty()) return {};
  Text message = "Kept, not shown: ";
  for (size_t i = 0; i < parts.size(); ++i) message += (i ? ", " : "") + parts[i];
  return message + ".";
}

Directory load() {
  Directory d;
  d.path = dialDirectoryPath();
  try {
    d.file = readDialDirectory(d.path);
    if (d.file.cut)
      DirectoryView::showMessage(cutMessage());
    else if (d.file.unshown() > 0)
      DirectoryView::showMessage(unshownMessage(d.file));
  } catch (const HostError& error) {
    d.readError = error.number;
    DirectoryView::showMessage(unreadableMessage(error.number));
  }
  return d;
}

void keepBarOnTheList(Directory& d) {
  if (d.chosen >= d.entries().size()) d.chosen = d.entries().empty() ? 0 : d.entries().size() - 1;
}

// The change goes to the file as it is now, another program's changes
// included, and the list then shows the file. On failure the beep, the
// reason, and both the file and the list stay as they were.
void change(Directory& d, const DialChange& wanted, const Text& name = {}) {
  if (d.readError) {
    refuse(unreadableMessage(*d.readError));
    return;
  }
  if (d.file.cut) {
    refuse(cutMessage());
    return;
  }
  DialSaved saved;
  try {
    saved = changeDialDirectory(d.path, wanted);
  } catch (const HostError& error) {
    refuse(Text(kDialDirectoryName) + " not saved: " + fileFailureReason(error.number) +
           "; the file is as it was.");
    return;
  }
  d.file = std::move(saved.now);
  const DialChangeResult& result = saved.result;
  if (result.at) d.chosen = *result.at;
  keepBarOnTheList(d);
  if (result.full) {
    refuse("The directory is full (999 entries).");
  } else if (!result.applied) {
    refuse(name + " was changed or deleted by another program meanwhile: not saved.");
  } else if (result.missed > 0) {
    DirectoryView::showMessage(
        "Cleared; kept " +
        counted(result.missed, "entry another program changed", "entries another program changed") +
        ".");
  } else if (d.file.unshown() > 0) {
    DirectoryView::showMessage(unshownMessage(d.file));
  }
}

// Back to the terminal with the modem's echo on (where the profile sends
// the modem strings to this line); on a first start, on with start-up,
// which opens the line.
Screen leave() {
  DirectoryView::clear();
  if (SerialLine::isOpen() && sendsModemStrings()) kProc.send("ATE1", true);
  return session.firstStart ? Screen::StartUpAfterDirectory : Screen::TerminalLoop;
}

// Dials on the open line; before start-up has opened it, the number waits
// for the opening. The entry's settings are in force for the call.
std::optional<Screen> dial(const DialEntry& entry) {
  if (!session.firstStart && !SerialLine::isOpen())
    return refuse("The line is not open: there is nothing to dial on.");
  DirectoryView::clear();
  beginCallSettings(entry.settings);
  startCallWatch();
  session.dialledOnLine = true;
  if (session.firstStart) {
    session.pendingDial = entry.number;
    session.pendingDialSettings.reset();
    return Screen::StartUpAfterDirectory;
  }
  kProc.send("ATDT" + entry.number, true);
  return Screen::TerminalLoop;
}

std::optional<Screen> addEntry(Directory& d, const Text&) {
  if (d.entries().size() >= kDialEntriesMax) return refuse("The directory is full (999 entries).");
  const std::optional<DialEntry> entry = DirectoryPrompts::askEntry(DialEntry{});
  if (!entry) return std::nullopt;
  change(d, DialChange{DialChange::Kind::Add, {}, *entry, {}});
  return std::nullopt;
}

std::optional<Screen> editEntry(Directory& d, const Text&) {
  if (d.entries().empty()) return refuse("There is no entry to edit.");
  const DialEntry old = d.entries()[d.chosen];
  const Text line = d.file.lines[d.chosen];
  const std::optional<DialEntry> entry = DirectoryPrompts::askEntry(old);
  if (!entry) return std::nullopt;
  change(d, DialChange{DialChange::Kind::Edit, line, *entry, {}}, old.name);
  return std::nullopt;
}

std::optional<Screen> deleteEntry(Directory& d, const Text&) {
  if (d.entries().empty()) return refuse("There is no entry to delete.");
  const DialEntry old = d.entries()[d.chosen];
  const Text line = d.file.lines[d.chosen];
  if (!DirectoryPrompts::askYesNo("Delete " + old.name + "?")) return std::nullopt;
  change(d, DialChange{DialChange::Kind::Delete, line, {}, {}}, old.name);
  return std::nullopt;
}

std::optional<Screen> clearList(Directory& d, const Text&) {
  if (d.entries().empty()) return refuse("The list is empty already.");
  const std::vector<Text> shown = d.file.lines;
  if (DirectoryPrompts::askYesNo("Clear the whole list?"))
    change(d, DialChange{DialChange::Kind::Clear, {}, {}, shown});
  return std::nullopt;
}

std::optional<Screen> dialNumbered(Directory& d, const Text& key) {
  if (d.entries().empty()) return refuse("There is no entry to dial.");
  const std::optional<size_t> number = DirectoryPrompts::askEntryNumber(key == "#" ? Text() : key);
  if (!number) return std::nullopt;
  if (*number < 1 || *number > d.entries().size())
    return refuse("There is no entry " + std::to_string(*number) + ".");
  return dial(d.entries()[*number - 1]);
}

std::optional<Screen> dialChosen(Directory& d, const Text&) {
  if (d.entries().empty()) return refuse("There is no entry to dial.");
  return dial(d.entries()[d.chosen]);
}

std::optional<Screen> exitToTerminal(Directory&, const Text&) { return leave(); }

// F7 ends the program here as it does in the terminal.
std::optional<Screen> quitProgram(Directory&, const Text&) {
  DirectoryView::clear();
  quit();
}

// Moving the bar: by one entry, by a page, or to either end.
std::optional<Screen> moveBar(Directory& d, long by) {
  if (d.entries().empty()) {
    beep();
    return std::nullopt;
  }
  const long last = static_cast<long>(d.entries().size()) - 1;
  const long target = std::clamp(static_cast<long>(d.chosen) + by, 0L, last);
  if (target == static_cast<long>(d.chosen)) beep();
  d.chosen = static_cast<size_t>(target);
  return std::nullopt;
}

constexpr char kF7[] = {static_cast<char>(softKeyChar(7)), '\0'};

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
    {kF7, quitProgram},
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

std::optional<Screen> onKey(Directory& d, const Text& key) {
  if (key.size() == 2 && key[0] == '\0') {
    // A first start shows the directory before the function keys are
    // programmed: F7 then comes as its scan code.
    if (static_cast<uint8_t>(key[1]) == ScanCode::F7) return quitProgram(d, key);
    for (const MoveKey& move : kMoveKeys)
      if (static_cast<uint8_t>(key[1]) == move.scan) return moveBar(d, move.by);
  } else if (key.size() == 1 && key[0] != '\0') {
    for (const LetterKey& letter : kLetterKeys)
      if (Text(letter.keys).find(upperCase(key[0])) != Text::npos) return letter.run(d, key);
  }
  beep();
  return std::nullopt;
}

}  // namespace

Screen dialingDirectory() {
  DirectoryView::drawFrame();
  Directory d = load();
  for (;;) {
    DirectoryView::drawList(d.entries(), d.chosen);
    const Text key = MenuKeys::waitForKey(kProc);
    DirectoryView::showMessage("");
    if (const std::optional<Screen> next = onKey(d, key)) return *next;
  }
}
