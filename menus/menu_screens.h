// The menus' screens are declared with the list of screens (core/screens.h),
// which names every screen, its procedure and its keys.
#pragma once
#include "core/screens.h"
