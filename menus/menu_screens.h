// The menus' screens; each returns the screen that follows.
#pragma once
#include "core/screens.h"

Screen dialingDirectory();
Screen commsMenu();
Screen configMenu();
Screen showHelp();
Screen switchDisplayMode();
Screen showScrollback();
