// The configuration menu's cycles: choosing an item moves its field to the
// next value of a fixed row, the last followed by the first. A value that is
// not in the row (compared exactly, letter case included) stays as it is.
#pragma once
#include <cstdint>

#include "core/session.h"

// Item 1 to 6 of the menu: music, speed, port, parity, data bits, stop bits.
void stepConfigCycle(int item, TerminalConfig& config);

// The text shown after "ANSI Music": "ON" for 1, "OFF" for 0, else nothing.
Text musicLabel(int16_t music);
