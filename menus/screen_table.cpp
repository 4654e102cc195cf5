// The driver's table of the program's screens, made from the list in
// core/screens.h and checked as it is compiled: every screen once, in the
// order of Screen, and no key that opens two screens. A procedure the list
// names and no file defines fails the link.
#include "menus/screen_table.h"

#include <array>

#include "core/core_screens.h"
#include "menus/menu_screens.h"

// F7's screen: quit() ends the program and never returns.
Screen quitProgram() { quit(); }

namespace {

#define ORVANE_SCREEN_ENTRY(name, procedure, ...) \
  ScreenEntry{Screen::name, procedure, {__VA_ARGS__}},
constexpr std::array kScreens = {ORVANE_SCREENS(ORVANE_SCREEN_ENTRY)};
#undef ORVANE_SCREEN_ENTRY

constexpr bool eachScreenInItsPlace() {
  for (size_t i = 0; i < kScreens.size(); ++i)
    if (static_cast<size_t>(kScreens[i].screen) != i) return false;
  return true;
}

constexpr bool noKeyOpensTwoScreens() {
  for (const ScreenEntry& a : kScreens)
    for (const ScreenKey& key : a.keys)
      for (const ScreenEntry& b : kScreens)
        for (const ScreenKey& other : b.keys)
          if (&key != &other && !key.text.empty() && key.text == other.text) return false;
  return true;
}

constexpr bool everyKeyHasAUse() {
  for (const ScreenEntry& entry : kScreens)
    for (const ScreenKey& key : entry.keys)
      if (key.text.empty() != (key.use == KeyUse::None)) return false;
  return true;
}

static_assert(kScreens.size() == static_cast<size_t>(Screen::Count));
static_assert(eachScreenInItsPlace());
static_assert(noKeyOpensTwoScreens());
static_assert(everyKeyHasAUse());

}  // namespace

ScreenTable programScreens() { return kScreens; }
