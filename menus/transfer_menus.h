// The upload and download menus of the communications menu: a protocol, a
// file name where the protocol needs one, the transfer program on the
// terminal's page, a key, and back to the terminal.
#pragma once
#include "core/screens.h"

Screen uploadMenu();
Screen downloadMenu();
