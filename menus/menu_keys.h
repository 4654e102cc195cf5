// Keys in the menus: polling until a key comes, and the numeric value that
// decides which choice a key makes.
#pragma once
#include <string_view>

#include "runtime/procedure.h"
#include "runtime/text.h"

namespace MenuKeys {

// The decimal number the key text begins with, after leading blanks, tabs
// and line feeds; 0 when it begins with anything else (an extended key's
// character 0, a letter, a function key's soft-key character).
int numericValue(const Text& key);

// Polls until a poll returns nothing: keys typed ahead choose nothing.
void discardWaiting(const Procedure& procedure);

// Polls until a key comes, without echo.
Text waitForKey(const Procedure& procedure);

// Polls until a key whose value is 1 to `choices`, or one of `letters` in
// either case; every other key only beeps.
Text waitForChoice(const Procedure& procedure, int choices, std::string_view letters = {});

}  // namespace MenuKeys
