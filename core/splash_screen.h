// The splash screen: a magenta frame of 24 rows with the block-letter logo,
// the version and the credits, drawn through the display emulator.
#pragma once
#include <vector>

#include "runtime/text.h"

// The 24 texts handed to DisplayEmulator::putString, each followed by a line
// feed. Every row saves the emulator's cursor, draws 80 columns and restores
// it, so the line feed moves to column 1 of the next row.
const std::vector<Text>& splashRows();

// Draws the rows, each as its own step.
void drawSplashScreen();
