// The terminal core's screens are declared with the list of screens
// (core/screens.h); here are the core's procedures that are not screens.
#pragma once
#include "core/screens.h"

Screen terminalPass();  // one pass: Screen::TerminalLoop to go on, else the command chosen
[[noreturn]] void quit();
