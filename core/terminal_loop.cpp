// The terminal loop. A pass never waits: page 0, the status line, at most one
// received byte to the display emulator, at most one key to the line or to a
// command.
#include <array>

#include "core/closed_line.h"
#include "core/program.h"
#include "core/screens.h"
#include "core/status_line.h"
#include "emulator/display_emulator.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

namespace {

constexpr const char* kProc = "terminalLoop";

// The console cursor of page 0 at the start of a pass, kept from pass to
// pass: a failed query leaves the value of the pass before.
int savedRow = 1;
int savedColumn = 1;

struct SoftKeyCommand {
  int key;
  Screen screen;
};
// After F3, in the order the keys are tested.
constexpr std::array<SoftKeyCommand, 7> kCommands = {{
    {2, Screen::Help},
    {6, Screen::DisplayModeSwitch},
    {7, Screen::Quit},
    {1, Screen::DialingDirectory},
    {8, Screen::DosShell},
    {5, Screen::HangUp},
    {4, Screen::EchoToggle},
}};

bool isSoftKey(const Text& key, int n) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) == softKeyChar(n);
}

void backspaceConsoleCursor() {
  if (testStep(kProc, [] { return Console::cursorColumn() == 1; })) {
    int row = 1;
    step(kProc, [&] { row = Console::cursorRow(); });
    if (row > 1) step(kProc, [&] { Console::moveCursor(row - 1, 80); });
  } else {
    step(kProc, [] { Console::moveCursor(Console::cursorRow(), Console::cursorColumn() - 1); });
  }
}

void relay(unsigned char byte) {
  if (byte == 13) {
    step(kProc, [] { DisplayEmulator::putChar(13); });
  } else if (byte == 8) {
    backspaceConsoleCursor();
    step(kProc, [] { DisplayEmulator::putChar(8); });
  } else {
    step(kProc, [] { Console::setColours(11, 0); });
    step(kProc, [&] { DisplayEmulator::putString(Text(1, static_cast<char>(byte))); });
    step(kProc, [] { Console::setColours(11, 0); });
  }
}

// Tells the user once, in the terminal's text, that the line is closed.
void noticeClosedLine() {
  if (Program::lineNoticeShown) return;
  Program::lineNoticeShown = true;
  // On a fresh row, and below row 1, which the status line covers.
  step(kProc, [] {
    const DisplayEmulator::State& e = DisplayEmulator::state();
    if (e.cursorCol != e.winLeft || e.cursorRow == 1) DisplayEmulator::putString("\r\n");
  });
  step(kProc, [] { DisplayEmulator::putString(closedLineNotice() + "\r\n"); });
}

void receive() {
  if (!SerialLine::isOpen()) {
    noticeClosedLine();
    return;
  }
  Program::lineNoticeShown = false;
  if (!testStep(kProc, [] { return SerialLine::dataWaiting(); })) return;
  bool got = false;
  unsigned char byte = 0;
  step(kProc, [&] {
    const Text data = SerialLine::read(1);
    if (data.empty()) return;
    byte = static_cast<unsigned char>(data[0]);
    got = true;
  });
  if (got) relay(byte);
}

}  // namespace

Screen terminalPass() {
  step(kProc, [] { Console::selectPages(0, 0); });
  step(kProc, [] { savedRow = Console::cursorRow(); });
  step(kProc, [] { savedColumn = Console::cursorColumn(); });
  drawStatusLine(echoLabel(Program::echoOn));
  step(kProc, [] { Console::setTextArea(1, 23); });
  step(kProc, [] { Console::moveCursor(savedRow, savedColumn); });
  receive();

  Text key;
  step(kProc, [&] { key = Console::pollKey(); });
  if (isSoftKey(key, 3)) return Screen::CommsMenu;  // never sent
  if (!key.empty() && SerialLine::isOpen()) step(kProc, [&] { SerialLine::send(key, false); });
  for (const SoftKeyCommand& command : kCommands) {
    if (isSoftKey(key, command.key)) return command.screen;
  }
  return Screen::TerminalLoop;
}

Screen terminalLoop() {
  for (;;) {
    const Screen next = terminalPass();
    if (next != Screen::TerminalLoop) return next;
  }
}
