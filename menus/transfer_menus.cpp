// The upload and download menus of the communications menu: a protocol, a
// file name where the protocol needs one, the transfer program on the
// terminal's page, a key, and back to the terminal.
#include <vector>

#include "helpers/transfer/protocols.h"
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/transfer_command.h"
#include "menus/transfer_screens.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kUpload{"uploadMenu"};
constexpr Procedure kDownload{"downloadMenu"};

// The protocols are choices 1 to n; n + 1 leaves.
int exitChoice() { return static_cast<int>(Transfer::protocols().size()) + 1; }

void printIn(const Procedure& proc, int foreground, const char* utf8) {
  proc.setColours(foreground);
  proc.print(cp437(utf8), true);
}

}  // namespace

void drawProtocols(const Procedure& proc, const char* title, const char* rule, const char* choose) {
  proc.clearTextArea();
  printIn(proc, 11, title);
  printIn(proc, 14, rule);
  printIn(proc, 9, choose);
  proc.setColours(13);
  int number = 0;
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    const Text item = std::to_string(++number) + ") " + protocol.name;
    proc.print(item, true);
  }
  const Text exit = std::to_string(exitChoice()) + ") Exit";
  proc.print(exit, true);
  printIn(proc, 4, "->");
  // Light grey from here on: the prompts, the name and the line after the run.
  proc.setColours(7);
}

Text askFileName(const Procedure& proc, const char* instruction) {
  proc.moveCursor(Console::cursorRow() + 1, 1);
  proc.print(instruction, false);
  proc.moveCursor(Console::cursorRow() - 1, 1);
  Text name;
  proc.read(name, Console::readLineText, "->");
  return name;
}

Screen runTransfer(const Procedure& proc, const std::vector<Text>& words,
                   const std::vector<Text>& settings, const char* pressKey) {
  proc.selectPages(0, 0);
  proc.call(Host::runCommand, words, settings);
  return closeTransfer(proc, pressKey);
}

Screen closeTransfer(const Procedure& proc, const char* pressKey) {
  proc.print(pressKey, true);
  MenuKeys::waitForKey(proc);
  proc.clearTextArea();
  return Screen::TerminalLoop;
}

namespace {

Screen backToTerminal(const Procedure& proc) {
  proc.clearTextArea();  // page 2: the terminal's page is untouched
  return Screen::TerminalLoop;
}

}  // namespace

Screen uploadMenu() {
  drawProtocols(kUpload, "Upload file", "───────────", "Choose a Protocol:");
  const int choice = MenuKeys::numericValue(MenuKeys::waitForChoice(kUpload, exitChoice()));
  if (choice == exitChoice()) return backToTerminal(kUpload);
  const Text name = askFileName(kUpload, kUploadInstruction);
  return runTransfer(kUpload, uploadCommand(choice, name), {}, kUploadPressKey);
}

Screen downloadMenu() {
  drawProtocols(kDownload, "Download File", "─────────────", "Choose a protocol:");
  const int choice = MenuKeys::numericValue(MenuKeys::waitForChoice(kDownload, exitChoice()));
  if (choice == exitChoice()) return backToTerminal(kDownload);
  Text name;
  if (Transfer::protocolForChoice(choice)->userNamesReceivedFile)
    name = askFileName(kDownload, "Please enter a filename.");
  return runTransfer(kDownload, downloadCommand(choice, name), downloadSettings(),
                     kDownloadPressKey);
}
