// F5: hang up. The modem's escape between two quiet pauses, "ATH", and the
// line closed and opened again with comSpec alone, so the reopened line has
// the 512-byte receive buffer; the terminal's text is wiped, and a dialled
// entry's settings are undone.
#include "core/call_end.h"
#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "emulator/display_emulator.h"
#include "host/clock.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"hangUp"};
constexpr int kMessageRow = 11, kMessageColumn = 30;
}  // namespace

Screen hangUp() {
  kProc.moveCursor(kMessageRow, kMessageColumn);
  kProc.setColours(14, 1, 4);
  kProc.print(" Disconnecting....", true);
  kProc.pause(2);
  kProc.send("+++", false);
  kProc.pause(1);
  kProc.send("ATH\r", true);
  kProc.call(SerialLine::close);
  openSerialLine(kProc, session.comSpec);
  kProc.moveCursor(kMessageRow, kMessageColumn);
  kProc.setColours(0, 0, 4);
  kProc.print(Text(18, ' '), true);
  kProc.clearTextArea();
  // The host's page below the status line reaches row 25: all of it goes.
  if (activeProfile().pageRows < 25) kProc.call(DisplayEmulator::clearWindow);
  endCall();
  return Screen::TerminalLoop;
}
