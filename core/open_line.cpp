// Opening the line: comSpec, the open with a 3072-byte receive buffer, the
// modem set-up strings, an address chosen before start-up, and the banner on
// the terminal's page.
#include <string_view>

#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core/program.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/line_capture.h"
#include "host/serial_line.h"

namespace {

constexpr const char* kProc = "openLine";
constexpr std::string_view kBannerTitle = "Orvane v0.95 (c) 1994 OVS Inc.";
constexpr std::string_view kBannerBoard = "Lighthouse BBS 555-0199";
static_assert(kBannerTitle.size() == 30 && kBannerBoard.size() == 23);

void emptyReceiveBuffer() {
  // The data check fails only on a line that is not open; testing isOpen
  // first keeps a failed check from turning into an endless loop.
  while (SerialLine::isOpen() && testStep(kProc, [] { return SerialLine::dataWaiting(); })) {
    step(kProc, [] {
      const Text stale = SerialLine::read(1);
      for (unsigned char byte : stale) LineCapture::record(byte);
    });
  }
}

void sendModemStrings() {
  step(kProc, [] { Clock::pause(1); });
  step(kProc, [] { SerialLine::send(Program::config.initString + "\r", true); });
  step(kProc, [] { Clock::pause(1); });
  step(kProc, [] { SerialLine::send("ATE1\r", true); });
  step(kProc, [] { SerialLine::send("ate1\r", true); });
}

// An address given for this run goes out once, as soon as the modem has
// been set up; it waits for a line that opens.
void dialPending() {
  if (Program::pendingDial.empty()) return;
  const Text number = Program::pendingDial;
  Program::pendingDial.clear();
  step(kProc, [&] { SerialLine::send("ATDT" + number, true); });
}

void printLine(std::string_view text) {
  step(kProc, [&] { Console::print(Text(text), true); });
}

// Two empty lines, the given lines in light cyan (or yellow for a notice),
// two empty lines, then light grey again.
void printBanner(bool lineOpen) {
  printLine("");
  printLine("");
  if (lineOpen) {
    step(kProc, [] { Console::setColours(11); });
    printLine(kBannerTitle);
    printLine(kBannerBoard);
  } else {
    step(kProc, [] { Console::setColours(14); });
    printLine(closedLineNotice());
    Program::lineNoticeShown = true;
  }
  printLine("");
  printLine("");
  step(kProc, [] { Console::setColours(7); });
}

}  // namespace

Screen openLine() {
  Program::comSpec = Program::config.port + ":" + Program::config.speed + Program::lineParams;
  openSerialLine(kProc, Program::comSpec + ",RB3072");
  step(kProc, [] { Console::selectPages(0, 0); });
  const bool lineOpen = SerialLine::isOpen();
  if (lineOpen) {
    emptyReceiveBuffer();
    sendModemStrings();
    dialPending();
  }
  printBanner(lineOpen);
  return Screen::TerminalLoop;
}
