#include "core/status_line.h"

#include "core/program.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/error_trap.h"

namespace {
constexpr const char* kProc = "drawStatusLine";
}

const Text& echoLabel(int echoOn) {
  static const Text on = " Echo ON  ";
  static const Text off = " Echo OFF";
  return echoOn != 0 ? on : off;
}

float elapsedSeconds() {
  return Clock::secondsSinceMidnight() - static_cast<float>(Program::startSeconds);
}

void drawStatusLine(const Text& label) {
  static const Text bar = "| ";
  static const Text barAfter = " |";
  static const Text hints = "| F3 - Menu | F2 - Help | ";
  step(kProc, [] { Console::setColours(11, 1); });
  step(kProc, [] { Console::moveCursor(1, 1); });
  step(kProc, [&] { Console::print(label, false); });
  step(kProc, [] { Console::moveCursor(1, 10); });
  step(kProc, [] { Console::print(bar, false); });
  step(kProc, [] { Console::print(Program::comSpec, false); });
  step(kProc, [] { Console::print(barAfter, false); });
  step(kProc, [] { Console::print(Program::displayMode, false); });
  step(kProc, [] { Console::print(hints, false); });
  step(kProc, [] { Console::setColours(14, 1); });
  step(kProc, [] { Console::print(Clock::timeText(), false); });
  step(kProc, [] { Console::print(barAfter, false); });
  step(kProc, [] { Console::printNumber(elapsedSeconds(), true); });
}
