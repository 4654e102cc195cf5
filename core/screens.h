// Control flow between screens. Every screen runs to its end and returns the
// screen that comes next; one driver loop (runProgram) runs them, so going
// "back to the top of the terminal loop" never nests a call and the stack
// stays flat however often the user moves between screens. A screen that
// must leave from deep inside a step (the error trap's branch) throws GoTo.
#pragma once

enum class Screen {
  StartUp,           // start-up, then openLine
  StartUpAfterDirectory,  // start-up's remaining steps after a missing configuration file
  OpenLine,
  TerminalLoop,      // the top of the terminal loop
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

// The screens (each returns the screen that follows).
Screen startUp();
Screen openLine();
Screen terminalLoop();   // one or more passes until a command is chosen
Screen dialingDirectory();
Screen commsMenu();
Screen configMenu();
Screen showHelp();
Screen switchDisplayMode();
Screen toggleModemEcho();
Screen hangUp();
Screen dosShell();
[[noreturn]] void quit();
