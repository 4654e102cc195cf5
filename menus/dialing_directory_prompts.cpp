#include "menus/dialing_directory_prompts.h"

#include "core/dial_settings.h"
#include "host/speaker.h"
#include "menus/dialing_directory_view.h"
#include "menus/menu_keys.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace DirectoryPrompts {
namespace {

constexpr Procedure kProc{"dialingDirectory"};

// One line of input in the box, or nothing when Esc cancelled it or the
// input itself failed. With `movedOn`, Tab and Down end it too and say so.
std::optional<Text> readField(int row, const Text& prompt, const Text& start, size_t limit,
                              bool* movedOn = nullptr) {
  kProc.moveCursor(row, DirectoryView::kBoxTextColumn);
  std::optional<Text> line;
  kProc.read(line, Console::readLineAsTyped, prompt, start, limit, movedOn);
  if (!line) return std::nullopt;
  return Text(withoutOuterBlanks(*line));
}

// Why a field's text is refused; empty when it is taken.
using Refusal = Text (*)(const Text& text, size_t limit);

Text refusedField(const Text& text, size_t limit) {
  return dialFieldFits(text, limit) ? Text() : Text("A field cannot hold a \" character.");
}

Text refusedSettings(const Text& text, size_t) { return refusedDialSettings(text); }

// A field the file can hold, asked until it is one. Nothing when it was
// cancelled or the input failed.
std::optional<Text> askField(int row, const Text& prompt, const Text& start, size_t limit,
                             bool* movedOn = nullptr, Refusal refused = refusedField) {
  Text shown = start;
  for (;;) {
    const std::optional<Text> typed = readField(row, prompt, shown, limit, movedOn);
    const Text why = typed ? refused(*typed, limit) : Text();
    if (why.empty()) {
      DirectoryView::showMessage("");
      return typed;
    }
    kProc.beep();
    DirectoryView::showMessage(why);
    kProc.moveCursor(row, DirectoryView::kBoxTextColumn);
    kProc.print(Text(prompt.size() + limit, ' '), false);
    shown = *typed;
  }
}

constexpr char kSettingsPrompt[] = "Settings: ";

}  // namespace

std::optional<DialEntry> askEntry(const DialEntry& start) {
  DirectoryView::drawBox();
  const int row = DirectoryView::kBoxFirstRow;
  const std::optional<Text> name = askField(row, "System name: ", start.name, kDialNameLength);
  if (!name || name->empty()) return std::nullopt;
  const std::optional<Text> number = askField(row + 1, "Number: ", start.number, kDialNumberLength);
  if (!number || number->empty()) return std::nullopt;
  // The settings stand under the comments; Tab or Down goes on to them,
  // Enter keeps them as they are.
  kProc.moveCursor(row - 1, DirectoryView::kBoxTextColumn);
  kProc.print("Tab: the settings (profile=dos, bbs or vt)", false);
  kProc.moveCursor(row + 3, DirectoryView::kBoxTextColumn);
  kProc.print(kSettingsPrompt + start.settings, false);
  bool toSettings = false;
  const std::optional<Text> comments =
      askField(row + 2, "Comments: ", start.comments, kDialCommentsLength, &toSettings);
  if (!comments) return std::nullopt;
  if (!toSettings) return DialEntry{*name, *number, *comments, start.settings};
  kProc.moveCursor(row + 3, DirectoryView::kBoxTextColumn);
  kProc.print(Text(sizeof kSettingsPrompt - 1 + kDialSettingsLength, ' '), false);
  const std::optional<Text> settings = askField(row + 3, kSettingsPrompt, start.settings,
                                                kDialSettingsLength, nullptr, refusedSettings);
  if (!settings) return std::nullopt;
  return DialEntry{*name, *number, *comments, *settings};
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
