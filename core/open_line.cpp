// Opening the line: comSpec, the open with a 3072-byte receive buffer, the
// modem set-up strings, an address chosen before start-up, and the banner on
// the terminal's page.
#include <string_view>

#include "core/call_end.h"
#include "core/closed_line.h"
#include "core/config_file.h"
#include "core/core_screens.h"
#include "core/dial_settings.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "emulator/display_emulator.h"
#include "host/clock.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/line_capture.h"
#include "runtime/line_log.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"openLine"};
constexpr std::string_view kBannerTitle = "Orvane v0.95 (c) 1994 OVS Inc.";
constexpr std::string_view kBannerBoard = "Lighthouse BBS 555-0199";
static_assert(kBannerTitle.size() == 30 && kBannerBoard.size() == 23);

void emptyReceiveBuffer() {
  // The data check fails only on a line that is not open; testing isOpen
  // first keeps a failed check from turning into an endless loop.
  while (SerialLine::isOpen() && kProc.test(SerialLine::dataWaiting)) {
    Text stale;
    kProc.read(stale, SerialLine::read, 1);
    for (unsigned char byte : stale) {
      LineCapture::record(byte);
      LineLog::received(byte, DisplayEmulator::sequenceSet() == DisplayEmulator::SequenceSet::Vt);
    }
  }
}

// Sent to every line in the dos profile; in the others only to a line known
// to have a modem (an address to dial says it has one).
void sendModemStrings() {
  if (!session.pendingDial.empty()) session.dialledOnLine = true;
  if (!sendsModemStrings()) return;
  kProc.pause(1);
  kProc.send(session.config.initString + "\r", true);
  kProc.pause(1);
  kProc.send("ATE1\r", true);
  kProc.send("ate1\r", true);
}

// An address given for this run goes out once, as soon as the modem has
// been set up; it waits for a line that opens.
void dialPending() {
  if (session.pendingDial.empty()) return;
  const Text number = session.pendingDial;
  session.pendingDial.clear();
  if (session.pendingDialSettings) {
    beginCallSettings(*session.pendingDialSettings);
    startCallWatch();
    session.pendingDialSettings.reset();
  }
  kProc.send("ATDT" + number, true);
}

void printLine(std::string_view text) { kProc.print(Text(text), true); }

// Two empty lines, the given lines in light cyan (or yellow for a notice),
// two empty lines, then light grey again.
void printBanner(bool lineOpen) {
  printLine("");
  printLine("");
  if (lineOpen) {
    kProc.setColours(11);
    printLine(kBannerTitle);
    printLine(kBannerBoard);
  } else {
    kProc.setColours(14);
    printLine(closedLineNotice());
    session.lineNoticeShown = true;
  }
  printLine("");
  printLine("");
  kProc.setColours(7);
}

}  // namespace

Screen openLine() {
  session.comSpec = session.config.port + ":" + session.config.speed + lineParamsOf(session.config);
  SerialLine::setFlowControl(session.choices.flow);
  openSerialLine(kProc, session.comSpec + ",RB3072");
  kProc.selectPages(0, 0);
  const bool lineOpen = SerialLine::isOpen();
  if (lineOpen) {
    emptyReceiveBuffer();
    sendModemStrings();
    dialPending();
  }
  printBanner(lineOpen);
  return Screen::TerminalLoop;
}
