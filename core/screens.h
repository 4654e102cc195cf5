// Control flow between screens. Every screen runs to its end and returns the
// screen that comes next; one driver loop (runProgram) runs them, so going
// "back to the top of the terminal loop" never nests a call and the stack
// stays flat however often the user moves between screens.
//
// The program's screens and the keys that open them are one table
// (menus/screen_table.cpp); the driver runs the procedure it lists for a
// screen and the terminal loop looks typed keys up in it.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "host/text.h"

enum class Screen {
  StartUp,                // start-up, then openLine
  StartUpAfterDirectory,  // start-up's remaining steps after a missing configuration file
  OpenLine,
  TerminalLoop,  // the top of the terminal loop
  CommsMenu,
  ConfigMenu,
  Help,
  DisplayModeSwitch,
  DialingDirectory,
  EchoToggle,
  HangUp,
  DosShell,
  Quit,
  Scrollback,  // the lines that scrolled off the terminal
  Count        // keep last: the number of screens
};

using ScreenFunction = Screen (*)();

// How a key that opens a screen from the terminal loop is treated.
enum class KeyUse {
  None,           // no key opens this screen
  SentThenOpens,  // the key goes to the line first, like any typed key
  OpensOnly,      // the key is taken from the line
};

struct ScreenEntry {
  Screen screen;
  ScreenFunction run;
  std::string_view key;  // the key text that opens it from the terminal loop
  KeyUse keyUse;
  // A second key that opens it only while Shift is held (Shift+PgUp). It goes
  // to the line first: a PC sends it with the same code as the key alone.
  std::string_view shiftedKey = {};
};
using ScreenTable = std::span<const ScreenEntry>;

// Runs the program from start-up until it ends; returns the exit status.
// Every screen must have exactly one entry in the table.
int runProgram(ScreenTable screens);

// The table the driver runs (set by runProgram; tests that run single passes
// set it themselves). Throws std::logic_error for a table that leaves a
// screen out or lists one twice.
void useScreens(ScreenTable screens);
// What a key typed in the terminal opens, and whether it also goes to the
// line; nothing for a key that only goes to the line.
struct KeyCommand {
  Screen screen;
  KeyUse use;
};
std::optional<KeyCommand> commandForKey(const Text& key, bool shiftHeld);

// Called with each screen just before the driver runs it. Nothing in the
// program sets it; tests use it to see which screens ran and at what depth.
using ScreenObserver = void (*)(Screen);
void setScreenObserver(ScreenObserver observer);
