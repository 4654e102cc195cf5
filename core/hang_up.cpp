// F5: hang up. The modem's escape between two quiet pauses, "ATH", and the
// line closed and opened again with comSpec alone, so the reopened line has
// the 512-byte receive buffer; the terminal's text is wiped.
#include "core/closed_line.h"
#include "core/program.h"
#include "core/core_screens.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

namespace {
constexpr const char* kProc = "hangUp";
constexpr int kMessageRow = 11, kMessageColumn = 30;
}  // namespace

Screen hangUp() {
  step(kProc, [] { Console::moveCursor(kMessageRow, kMessageColumn); });
  step(kProc, [] { Console::setColours(14, 1, 4); });
  step(kProc, [] { Console::print(" Disconnecting....", true); });
  step(kProc, [] { Clock::pause(2); });
  step(kProc, [] { SerialLine::send("+++", false); });
  step(kProc, [] { Clock::pause(1); });
  step(kProc, [] { SerialLine::send("ATH\r", true); });
  step(kProc, [] { SerialLine::close(); });
  openSerialLine(kProc, Program::comSpec);
  step(kProc, [] { Console::moveCursor(kMessageRow, kMessageColumn); });
  step(kProc, [] { Console::setColours(0, 0, 4); });
  step(kProc, [] { Console::print(Text(18, ' '), true); });
  step(kProc, [] { Console::clearTextArea(); });
  return Screen::TerminalLoop;
}
