// Zmodem that starts by itself: the terminal loop found the host's first
// Zmodem header in the line's text (core/zmodem_start.h). A sender's header
// starts the download that the download menu's Zmodem choice runs; a
// receiver's opens the upload's file-name prompt with Zmodem chosen. The
// header and every byte read after it go to the transfer program first.
#include <cstring>
#include <vector>

#include "core/session.h"
#include "helpers/transfer/protocols.h"
#include "host/host_services.h"
#include "menus/menu_keys.h"
#include "menus/menu_screens.h"
#include "menus/transfer_command.h"
#include "menus/transfer_screens.h"
#include "runtime/console.h"
#include "runtime/line_capture.h"
#include "runtime/procedure.h"
#include "runtime/video.h"

namespace {

constexpr Procedure kDownload{"zmodemDownload"};
constexpr Procedure kUpload{"zmodemUpload"};

// What a receiver's sender sends when it gives up: lrzsz's cancel, ten CAN
// and as many backspaces to wipe them from a shell's line.
const Text kCancel = Text(10, '\x18') + Text(10, '\b');

int zmodemChoice() {
  int choice = 0;
  for (const Transfer::Protocol& protocol : Transfer::protocols()) {
    ++choice;
    if (protocol.name == "Zmodem") return choice;
  }
  return 1;
}

// The terminal's page as it stood, for a start that was none.
struct KeptPage {
  std::vector<uint8_t> cells;
  int row = 1, column = 1;

  KeptPage() {
    const uint8_t* page = Video::memory();
    cells.assign(page, page + Video::pageSize());
    row = Console::cursorRow();
    column = Console::cursorColumn();
  }
  void putBack(const Procedure& proc) const {
    std::memcpy(Video::memory(), cells.data(), cells.size());
    proc.moveCursor(row, column);
  }
};

Host::LineHandOver handOverHeader() {
  Host::LineHandOver handOver;
  handOver.ahead = std::move(session.zmodemHeader);
  session.zmodemHeader.clear();
  return handOver;
}

}  // namespace

Screen zmodemDownload() {
  kDownload.selectPages(0, 0);
  const KeptPage kept;
  Host::LineHandOver handOver = handOverHeader();
  const Text header = handOver.ahead;
  const std::vector<Text> words = downloadCommand(zmodemChoice(), Text());
  const std::vector<Text> settings = downloadSettings();
  kDownload.call([&] { Host::runTakingOverLine(words, settings, handOver); });
  if (handOver.returned.empty()) return closeTransfer(kDownload, kDownloadPressKey);
  // No sender answered: the header was text after all, and it is drawn
  // with what came after it, on the terminal as it was. The capture has the
  // header already; the rest reached the transfer program before it.
  kept.putBack(kDownload);
  if (LineCapture::active() && handOver.returned.starts_with(header))
    for (size_t i = header.size(); i < handOver.returned.size(); ++i)
      LineCapture::record(static_cast<uint8_t>(handOver.returned[i]));
  session.toDraw = std::move(handOver.returned);
  return Screen::TerminalLoop;
}

Screen zmodemUpload() {
  Host::LineHandOver handOver = handOverHeader();
  kUpload.selectPages(2, 2);
  MenuKeys::discardWaiting(kUpload);
  drawProtocols(kUpload, "Upload file", "───────────", "Choose a Protocol:");
  const int choice = zmodemChoice();
  // The choice stands after the menu's "->", a note below the prompt's
  // instruction, and the prompt on the row below the menu.
  int row = 10;
  kUpload.read(row, Console::cursorRow);
  const Text chosen = std::to_string(choice);
  kUpload.moveCursor(row - 1, 3);
  kUpload.print(chosen, false);
  kUpload.moveCursor(row + 2, 1);
  kUpload.print("The host waits for a Zmodem upload; Enter alone cancels it.", false);
  kUpload.moveCursor(row, 1);
  const Text name = askFileName(kUpload, kUploadInstruction);
  if (name.empty()) {
    kUpload.send(kCancel, false);
    kUpload.clearTextArea();  // page 2: the terminal's page is untouched
    return Screen::TerminalLoop;
  }
  const std::vector<Text> words = uploadCommand(choice, name);
  kUpload.selectPages(0, 0);
  kUpload.call([&] { Host::runTakingOverLine(words, {}, handOver); });
  return closeTransfer(kUpload, kUploadPressKey);
}
