// A start without a configuration file: start-up found none and goes to the
// dialing directory instead of opening the line.
#pragma once
#include "core/screens.h"

// The "Directory Empty!!!" notice over the splash screen when the directory
// has no entries, an empty "dial.dir" when there is none, and
// session.firstStart set; returns the dialing-directory screen, which goes
// back to start-up's remaining steps (the line opened with the usual
// settings) when it is left.
Screen firstStart();
