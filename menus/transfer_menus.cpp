// The upload and download menus of the communications menu: a protocol, a
// file name where the protocol needs one, the transfer program on the
// terminal's page, a key, and back to the terminal.
#include <vector>

#include "helpers/transfer/protocols.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/transfer_command.h"

namespace {

constexpr const char* kUpload = "uploadMenu";
constexpr const char* kDownload = "downloadMenu";

// The protocols are choices 1 to n; n + 1 leaves.
int exitChoice() { return static_cast<int>(Transfer::protocols().size()) + 1; }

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
  int number = 0;
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    const Text item = std::to_string(++number) + ") " + protocol.name;
    step(proc, [&] { Console::print(item, true); });
  }
  const Text exit = std::to_string(exitChoice()) + ") Exit";
  step(proc, [&] { Console::print(exit, true); });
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
Screen runTransfer(const char* proc, const std::vector<Text>& words,
                   const std::vector<Text>& settings, const char* pressKey) {
  step(proc, [] { Console::selectPages(0, 0); });
  step(proc, [&] { Host::runCommand(words, settings); });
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
  const int choice = MenuKeys::numericValue(MenuKeys::waitForChoice(kUpload, exitChoice()));
  if (choice == exitChoice()) return backToTerminal(kUpload);
  const Text name = askFileName(kUpload, "Enter the path/filename of the file you want to send.");
  return runTransfer(kUpload, uploadCommand(choice, name), {}, "Press a key.");
}

Screen downloadMenu() {
  drawProtocols(kDownload, "Download File", "─────────────", "Choose a protocol:");
  const int choice = MenuKeys::numericValue(MenuKeys::waitForChoice(kDownload, exitChoice()));
  if (choice == exitChoice()) return backToTerminal(kDownload);
  Text name;
  if (Transfer::protocolForChoice(choice)->userNamesReceivedFile)
    name = askFileName(kDownload, "Please enter a filename.");
  return runTransfer(kDownload, downloadCommand(choice, name), downloadSettings(),
                     "Press any key...");
}
