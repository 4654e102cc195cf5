// The screens of the terminal core; each returns the screen that follows.
#pragma once
#include "core/screens.h"

Screen startUp();
Screen startUpAfterDirectory();  // start-up's remaining steps, with the default settings
Screen openLine();
Screen terminalLoop();  // one or more passes until a command is chosen
Screen terminalPass();  // one pass: Screen::TerminalLoop to go on, else the command chosen
Screen toggleModemEcho();
Screen hangUp();
Screen dosShell();
[[noreturn]] void quit();
