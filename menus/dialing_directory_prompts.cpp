#include "menus/dialing_directory_prompts.h"

#include "host/speaker.h"
#include "menus/dialing_directory_view.h"
#include "menus/menu_keys.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace DirectoryPrompts {
namespace {

constexpr Procedure kProc{"dialingDirectory"};

// One line of input in the box, or nothing when Esc cancelled it or the
// input itself failed.
std::optional<Text> readField(int row, const Text& prompt, const Text& start, size_t limit) {
  kProc.moveCursor(row, DirectoryView::kBoxTextColumn);
  std::optional<Text> line;
  kProc.read(line, Console::readLineAsTyped, prompt, start, limit);
  if (!line) return std::nullopt;
  return Text(withoutOuterBlanks(*line));
}

// A field the file can hold, asked until it is one. Nothing when it was
// cancelled or the input failed.
std::optional<Text> askField(int row, const Text& prompt, const Text& start, size_t limit) {
  Text shown = start;
  for (;;) {
    const std::optional<Text> typed = readField(row, prompt, shown, limit);
    if (!typed || dialFieldFits(*typed, limit)) {
      DirectoryView::showMessage("");
      return typed;
    }
    kProc.beep();
    DirectoryView::showMessage("A field cannot hold a \" character.");
    kProc.moveCursor(row, DirectoryView::kBoxTextColumn);
    kProc.print(Text(prompt.size() + limit, ' '), false);
    shown = *typed;
  }
}

}  // namespace

std::optional<DialEntry> askEntry(const DialEntry& start) {
  DirectoryView::drawBox();
  const int row = DirectoryView::kBoxFirstRow;
  const std::optional<Text> name = askField(row, "System name: ", start.name, kDialNameLength);
  if (!name || name->empty()) return std::nullopt;
  const std::optional<Text> number = askField(row + 1, "Number: ", start.number, kDialNumberLength);
  if (!number || number->empty()) return std::nullopt;
  const std::optional<Text> comments =
      askField(row + 2, "Comments: ", start.comments, kDialCommentsLength);
  if (!comments) return std::nullopt;
  return DialEntry{*name, *number, *comments};
}

bool askYesNo(const Text& question) {
  DirectoryView::drawBox();
  kProc.moveCursor(DirectoryView::kBoxFirstRow + 1, DirectoryView::kBoxTextColumn);
  kProc.print(question + " (Y/N)", false);
  for (;;) {
    const Text key = MenuKeys::waitForKey(kProc);
    if (key == "y" || key == "Y") return true;
    if (key == "n" || key == "N" || key == "\x1b") return false;
    kProc.beep();
  }
}

std::optional<size_t> askEntryNumber(const Text& typed) {
  DirectoryView::drawBox();
  const std::optional<Text> text =
      readField(DirectoryView::kBoxFirstRow + 1, "Dial entry: ", typed, 3);
  if (!text || text->empty()) return std::nullopt;
  size_t number = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<size_t>(c - '0');
  }
  return number;
}

}  // namespace DirectoryPrompts
