#include "menus/transfer_menus.h"

#include <vector>

#include "host/console.h"
#include "host/error_trap.h"
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/transfer_command.h"

namespace {

constexpr const char* kUpload = "uploadMenu";
constexpr const char* kDownload = "downloadMenu";

void printIn(const char* proc, int foreground, const char* utf8) {
  step(proc, [&] { Console::setColours(foreground); });
  step(proc, [&] { Console::print(cp437(utf8), true); });
}

void drawProtocols(const char* proc, const char* title, const char* rule, const char* choose) {
  step(proc, [] { Console::clearTextArea(); });
  printIn(proc, 11, title);
  printIn(proc, 14, rule);
  printIn(proc, 9, choose);
  step(proc, [&] { Console::setColours(13); });
  for (const char* item : {"1) Zmodem", "2) Ymodem", "3) Xmodem", "4) Xmodem 1K", "5) Exit"}) {
    step(proc, [&] { Console::print(item, true); });
  }
  printIn(proc, 4, "->");
  // Light grey from here on: the prompts, the name and the line after the run.
  step(proc, [&] { Console::setColours(7); });
}

// The instruction on the row below, then "->" and the name on the row the
// cursor stood on.
Text askFileName(const char* proc, const char* instruction) {
  step(proc, [] { Console::moveCursor(Console::cursorRow() + 1, 1); });
  step(proc, [&] { Console::print(instruction, false); });
  step(proc, [] { Console::moveCursor(Console::cursorRow() - 1, 1); });
  Text name;
  step(proc, [&] { name = Console::readLineText("->"); });
  return name;
}

// The transfer on the terminal's page, with the line open; then a key, and
// the terminal's page is cleared.
Screen runTransfer(const char* proc, const std::vector<Text>& words, const char* pressKey) {
  step(proc, [] { Console::selectPages(0, 0); });
  step(proc, [&] { Host::runCommand(words); });
  step(proc, [&] { Console::print(pressKey, true); });
  MenuKeys::waitForKey(proc);
  step(proc, [] { Console::clearTextArea(); });
  return Screen::TerminalLoop;
}

Screen backToTerminal(const char* proc) {
  step(proc, [] { Console::clearTextArea(); });  // page 2: the terminal's page is untouched
  return Screen::TerminalLoop;
}

}  // namespace

Screen uploadMenu() {
  drawProtocols(kUpload, "Upload file", "───────────", "Choose a Protocol:");
  const Text key = MenuKeys::waitForChoice(kUpload);
  if (key == "5") return backToTerminal(kUpload);
  const Text name = askFileName(kUpload, "Enter the path/filename of the file you want to send.");
  return runTransfer(kUpload, uploadCommand(MenuKeys::numericValue(key), name), "Press a key.");
}

Screen downloadMenu() {
  drawProtocols(kDownload, "Download File", "─────────────", "Choose a protocol:");
  const Text key = MenuKeys::waitForChoice(kDownload);
  if (key == "5") return backToTerminal(kDownload);
  const int choice = MenuKeys::numericValue(key);
  Text name;
  if (choice >= 3) name = askFileName(kDownload, "Please enter a filename.");
  return runTransfer(kDownload, downloadCommand(choice, name), "Press any key...");
}
