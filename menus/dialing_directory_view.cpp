#include "menus/dialing_directory_view.h"

#include <string_view>

#include "core/dial_settings.h"
#include "core/profile_switch.h"
#include "emulator/display_emulator.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace DirectoryView {
namespace {

constexpr Procedure kProc{"dialingDirectory"};
constexpr std::string_view kTitle = "Orvane Dialing Directory";
constexpr std::string_view kHeads =
    "#  System Name              Phone Number         Comments                    ";
constexpr std::string_view kKeys =
    "A=Add  E=Edit  D=Delete  C=Clear List  #/Enter=Dial  X=Exit to Terminal  ";
static_assert(kHeads.size() == 77 && kKeys.size() == 73);

constexpr int kMessageRow = 24;
constexpr int kEntryColours[2] = {7, 0};  // light grey on black
constexpr int kBarColours[2] = {15, 5};   // white on magenta
constexpr int kPageColours[2] = {11, 0};  // the title's light cyan
constexpr int kMessageColours[2] = {14, 0};
constexpr int kBoxColours[2] = {13, 5};  // the notices' light magenta on magenta
constexpr int kBoxTextColours[2] = {15, 5};
constexpr int kBoxTop = 10, kBoxRows = 7, kBoxLeft = 4, kBoxWidth = 74;

// Columns of an entry's row, inside the frame's bars (columns 2 to 79).
// The heads put "#" in column 3, the name in 6, the number in 31 and the
// comments in 52; an entry's number, up to 999, ends in column 4 so that a
// blank stands between it and the name.
constexpr size_t kNumberWidth = 3;  // the entry's number, right-aligned in columns 2 to 4
constexpr size_t kNameWidth = 24;   // columns 6 to 29, then a blank
constexpr size_t kDialWidth = 21;   // columns 31 to 51, the last one kept blank
constexpr size_t kCommentsWidth = 28;
// An entry that chooses a profile shows it at the row's end, "[vt]" ending
// in column 79, and its comments shortened to leave a blank before it.
constexpr size_t kProfileWidth = 5;

const Text kEsc = "\x1b";
Text sgr(const char* codes) { return kEsc + "[" + codes + "m"; }

// A box's top or bottom: the corners with `inside` horizontal bars between.
Text horizontal(const char* left, const char* right, int inside = 78) {
  Text line = cp437(left);
  for (int i = 0; i < inside; ++i) line += cp437("─");
  return line + cp437(right);
}

std::vector<Text> buildFrame() {
  const Text save = kEsc + "[s", restore = kEsc + "[u", frame = sgr("0;35");
  const Text bar = cp437("│");
  std::vector<Text> rows;
  rows.push_back(sgr("0") + kEsc + "[2J" + save + sgr("35") + horizontal("┌", "┐") + restore);
  rows.push_back(save + frame + bar + " " + sgr("1;36") + Text(kTitle) + Text(53, ' ') + frame +
                 bar + restore);
  const Text separator = save + frame + horizontal("├", "┤") + restore;
  rows.push_back(separator);
  rows.push_back(save + frame + bar + " " + sgr("1;34") + Text(kHeads) + frame + bar + restore);
  for (int r = 5; r <= 20; ++r) rows.push_back(save + frame + bar + Text(78, ' ') + bar + restore);
  rows.push_back(separator);
  rows.push_back(save + frame + bar + "     " + sgr("1") + Text(kKeys) + frame + bar + restore);
  rows.push_back(frame + horizontal("└", "┘"));
  return rows;
}

const std::vector<Text>& frameRows() {
  static const std::vector<Text> rows = buildFrame();
  return rows;
}

void colours(const int (&pair)[2]) { kProc.setColours(pair[0], pair[1]); }

void printAt(int row, int column, const Text& text) {
  kProc.moveCursor(row, column);
  kProc.print(text, false);
}

// `text` cut or padded to `width` columns.
Text fitted(const Text& text, size_t width) {
  Text out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

Text entryRow(const std::vector<DialEntry>& entries, size_t index) {
  if (index >= entries.size()) return Text(78, ' ');
  const DialEntry& e = entries[index];
  const Text number = std::to_string(index + 1);
  const Profile* chosen = profileNamed(dialSetting(e.settings, "profile"));
  const Text shownProfile = chosen ? "[" + Text(chosen->name) + "]" : Text();
  const Text comments = shownProfile.empty()
                            ? fitted(e.comments, kCommentsWidth)
                            : fitted(e.comments, kCommentsWidth - kProfileWidth - 1) + " " +
                                  Text(kProfileWidth - shownProfile.size(), ' ') + shownProfile;
  return Text(kNumberWidth - number.size(), ' ') + number + " " + fitted(e.name, kNameWidth) + " " +
         fitted(e.number, kDialWidth - 1) + " " + comments;
}

size_t pageCount(size_t entries) {
  return entries == 0 ? 1 : (entries + kListRows - 1) / kListRows;
}

}  // namespace

void drawFrame() {
  const DosScreenDrawing drawing;
  kProc.setColours(15, 1);
  kProc.clearTextArea();
  const std::vector<Text>& rows = frameRows();
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    kProc.call(DisplayEmulator::putString, rows[i]);
    kProc.call(DisplayEmulator::putChar, 10);
  }
  kProc.call(DisplayEmulator::putString, rows.back());
  showMessage("");
}

void drawList(const std::vector<DialEntry>& entries, size_t chosen) {
  const size_t page = chosen / kListRows;
  for (int i = 0; i < kListRows; ++i) {
    const size_t index = page * kListRows + static_cast<size_t>(i);
    colours(index == chosen && index < entries.size() ? kBarColours : kEntryColours);
    printAt(kListTop + i, 2, entryRow(entries, index));
  }
  if (entries.empty()) {
    colours(kEntryColours);
    printAt(kListTop, 3, "No entries: press A to add one.");
  }
  const size_t pages = pageCount(entries.size());
  Text count = pages > 1 ? "page " + std::to_string(page + 1) + " of " + std::to_string(pages) : "";
  colours(kPageColours);
  printAt(2, 59, Text(20 - count.size(), ' ') + count);
}

// The row is cleared as a text area of its own, so that nothing printed on
// it reaches column 80 and scrolls. The caller's colours stay.
void showMessage(const Text& text) {
  const int foreground = Console::foreground(), background = Console::background();
  colours(kMessageColours);
  kProc.setTextArea(kMessageRow, kMessageRow);
  kProc.clearTextArea();
  if (!text.empty()) kProc.print(" " + text.substr(0, 78), false);
  kProc.setTextArea(1, kMessageRow);
  kProc.setColours(foreground, background);
}

void drawBox() {
  colours(kBoxColours);
  const Text middle = cp437("│") + Text(kBoxWidth - 2, ' ') + cp437("│");
  const Text top = horizontal("┌", "┐", kBoxWidth - 2);
  const Text bottom = horizontal("└", "┘", kBoxWidth - 2);
  for (int r = 0; r < kBoxRows; ++r)
    printAt(kBoxTop + r, kBoxLeft, r == 0 ? top : r == kBoxRows - 1 ? bottom : middle);
  colours(kBoxTextColours);
}

void clear() {
  const DosScreenDrawing drawing;
  kProc.setColours(0, 0);
  kProc.call(DisplayEmulator::clearWindow);
  kProc.clearTextArea();
}

}  // namespace DirectoryView
