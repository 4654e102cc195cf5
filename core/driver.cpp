// The one loop that runs the screens: each returns the next, or leaves from
// deep inside a step by throwing GoTo; no screen ever calls another.
#include "core/program.h"
#include "core/screens.h"
#include "host/error_trap.h"

ScreenFunction screenFunction(Screen screen) {
  switch (screen) {
    case Screen::StartUp:
      return startUp;
    case Screen::StartUpAfterDirectory:
      return startUpAfterDirectory;
    case Screen::OpenLine:
      return openLine;
    case Screen::TerminalLoop:
      return terminalLoop;
    case Screen::DialingDirectory:
      return dialingDirectory;
    case Screen::CommsMenu:
      return commsMenu;
    case Screen::ConfigMenu:
      return configMenu;
    case Screen::Help:
      return showHelp;
    case Screen::DisplayModeSwitch:
      return switchDisplayMode;
    case Screen::EchoToggle:
      return toggleModemEcho;
    case Screen::HangUp:
      return hangUp;
    case Screen::DosShell:
      return dosShell;
    case Screen::Quit:
      return []() -> Screen { quit(); };
  }
  return nullptr;
}

namespace {
Screen runScreen(Screen screen) {
  const ScreenFunction run = screenFunction(screen);
  if (run == nullptr) return Screen::TerminalLoop;
  try {
    return run();
  } catch (const HostError& error) {
    // A host operation outside any step: the trap decides, and a resumed
    // error goes on at the top of the terminal loop.
    ErrorTrap::dispatch(error, "runProgram");
    return Screen::TerminalLoop;
  }
}
}  // namespace

int runProgram() {
  Program::reset();
  Screen next = Screen::StartUp;
  try {
    for (;;) {
      try {
        next = runScreen(next);
      } catch (const GoTo& jump) {
        next = jump.next;
      }
    }
  } catch (const ProgramExit& end) {
    return end.status;
  }
}
