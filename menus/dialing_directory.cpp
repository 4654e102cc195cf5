// The dialing-directory screen: an empty directory frame drawn through the
// display emulator, a notice that the directory is not in this version, and
// back to the terminal with the modem's echo switched on.
#include <array>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "menus/menu_screens.h"
#include "emulator/display_emulator.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

namespace {

constexpr const char* kProc = "dialingDirectory";
constexpr std::string_view kTitle = "Orvane Dialing Directory";
constexpr std::string_view kHeads =
    "#  System Name              Phone Number         Comments                    ";
constexpr std::string_view kKeys =
    "A=Add Number  C=Clear List  #=Dial Number  X=Exit to Terminal Mode       ";
static_assert(kHeads.size() == 77 && kKeys.size() == 73);

const Text kEsc = "\x1b";
Text sgr(const char* codes) { return kEsc + "[" + codes + "m"; }

Text horizontal(const char* left, const char* right) {
  Text line = cp437(left);
  for (int i = 0; i < 78; ++i) line += cp437("─");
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

constexpr int kNoticeTop = 9;
constexpr int kNoticeColumn = 25;

void printBox(const std::array<Text, 5>& rows) {
  int row = kNoticeTop;
  for (const Text& text : rows) {
    step(kProc, [&] { Console::moveCursor(row, kNoticeColumn); });
    step(kProc, [&] { Console::print(text, true); });
    ++row;
  }
}

const std::array<Text, 5>& noticeRows() {
  static const std::array<Text, 5> rows = {
      cp437("┌─────────────────────────┐"), cp437("│  Not available in this  │"),
      cp437("│      beta version!      │"), cp437("│                         │"),
      cp437("└─────────────────────────┘")};
  return rows;
}

const std::array<Text, 5>& blankRows() {
  static const std::array<Text, 5> rows = {
      cp437("┌─────────────────────────┐"), cp437("│                         │"),
      cp437("│                         │"), cp437("│                         │"),
      cp437("└─────────────────────────┘")};
  return rows;
}

}  // namespace

Screen dialingDirectory() {
  step(kProc, [] { Console::setColours(15, 1); });
  step(kProc, [] { Console::clearTextArea(); });
  const std::vector<Text>& rows = frameRows();
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    step(kProc, [&] { DisplayEmulator::putString(rows[i]); });
    step(kProc, [] { DisplayEmulator::putChar(10); });
  }
  step(kProc, [&] { DisplayEmulator::putString(rows.back()); });

  step(kProc, [] { Console::setColours(13, 5); });
  printBox(noticeRows());
  step(kProc, [] { Clock::pause(3); });
  step(kProc, [] { Console::setColours(0, 0); });
  printBox(blankRows());
  step(kProc, [] { Clock::pause(1); });

  step(kProc, [] { DisplayEmulator::clearWindow(); });
  step(kProc, [] { Console::clearTextArea(); });
  // Without an open line (a first start with no configuration file, or a line
  // that could not be opened) there is nobody to send to.
  if (SerialLine::isOpen()) step(kProc, [] { SerialLine::send("ATE1", true); });
  return Program::startUpFinished ? Screen::TerminalLoop : Screen::StartUpAfterDirectory;
}
