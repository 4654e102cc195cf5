// The one loop that runs the screens: each returns the next; no screen ever
// calls another.
#include <array>
#include <stdexcept>

#include "core/screens.h"
#include "core/session.h"
#include "runtime/error_trap.h"

namespace {

constexpr int kScreenCount = static_cast<int>(Screen::Count);
std::array<const ScreenEntry*, kScreenCount> entries{};

// Every key of the table's screens in one list, looked up for each typed key.
struct KeyBinding {
  std::string_view text;
  Screen screen;
  KeyUse use;
  bool onlyWithShift;
};
std::array<KeyBinding, kScreenCount * ScreenKeys::kMost> bindings{};
size_t bindingCount = 0;
ScreenObserver observer = nullptr;

Screen runScreen(Screen screen) {
  const ScreenEntry* entry = entries[static_cast<int>(screen)];
  if (observer != nullptr) observer(screen);
  try {
    return entry->run();
  } catch (const HostError& error) {
    // A host operation outside any step: the trap decides, and a resumed
    // error goes on at the top of the terminal loop.
    ErrorTrap::dispatch(error, "runProgram");
    return Screen::TerminalLoop;
  }
}

}  // namespace

void useScreens(ScreenTable screens) {
  std::array<const ScreenEntry*, kScreenCount> found{};
  for (const ScreenEntry& entry : screens) {
    const int index = static_cast<int>(entry.screen);
    if (index < 0 || index >= kScreenCount || found[index] != nullptr || entry.run == nullptr)
      throw std::logic_error("screen table: a screen listed twice or without its procedure");
    found[index] = &entry;
  }
  for (const ScreenEntry* entry : found) {
    if (entry == nullptr) throw std::logic_error("screen table: a screen is missing");
  }
  entries = found;
  bindingCount = 0;
  for (const ScreenEntry& entry : screens)
    for (const ScreenKey& key : entry.keys)
      if (key.use != KeyUse::None)
        bindings[bindingCount++] = {key.text, entry.screen, key.use, key.onlyWithShift};
}

std::optional<KeyCommand> commandForKey(const Text& key, bool shiftHeld) {
  if (key.empty()) return std::nullopt;
  for (size_t i = 0; i < bindingCount; ++i) {
    const KeyBinding& binding = bindings[i];
    if (binding.text == key && (shiftHeld || !binding.onlyWithShift))
      return KeyCommand{binding.screen, binding.use};
  }
  return std::nullopt;
}

void setScreenObserver(ScreenObserver newObserver) { observer = newObserver; }

int runProgram(ScreenTable screens) {
  useScreens(screens);
  session.reset();
  Screen next = Screen::StartUp;
  try {
    for (;;) next = runScreen(next);
  } catch (const ProgramExit& end) {
    return end.status;
  }
}
