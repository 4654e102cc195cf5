// Control flow between screens. Every screen runs to its end and returns the
// screen that comes next; one driver loop (runProgram) runs them, so going
// "back to the top of the terminal loop" never nests a call and the stack
// stays flat however often the user moves between screens. A screen that
// must leave from deep inside a step (the error trap's branch) throws GoTo.
#pragma once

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
};

struct GoTo {
  Screen next;
};

// Runs the program from start-up until it ends; returns the exit status.
int runProgram();

// The procedure that runs a screen, or nullptr for a screen this build does
// not have yet (the terminal loop then only sends that function key).
using ScreenFunction = Screen (*)();
ScreenFunction screenFunction(Screen screen);

// The screens (each returns the screen that follows).
Screen startUp();
Screen startUpAfterDirectory();  // start-up from its step 9, with the default settings
Screen openLine();
Screen terminalLoop();  // one or more passes until a command is chosen
Screen terminalPass();  // one pass: Screen::TerminalLoop to go on, else the command chosen
Screen dialingDirectory();
Screen commsMenu();
Screen configMenu();
Screen showHelp();
Screen switchDisplayMode();
Screen toggleModemEcho();
Screen hangUp();
Screen dosShell();
[[noreturn]] void quit();
