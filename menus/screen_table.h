// The program's screens and the keys that open them from the terminal loop.
#pragma once
#include "core/screens.h"

ScreenTable programScreens();
