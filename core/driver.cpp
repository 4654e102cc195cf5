// The one loop that runs the screens: each returns the next; no screen ever
// calls another.
#include <array>
#include <stdexcept>

#include "core/program.h"
#include "core/screens.h"
#include "host/error_trap.h"

namespace {

constexpr int kScreenCount = static_cast<int>(Screen::Count);
std::array<const ScreenEntry*, kScreenCount> entries{};
ScreenTable table;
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
  table = screens;
}

std::optional<KeyCommand> commandForKey(const Text& key, bool shiftHeld) {
  if (key.empty()) return std::nullopt;
  for (const ScreenEntry& entry : table) {
    if (entry.keyUse != KeyUse::None && entry.key == key)
      return KeyCommand{entry.screen, entry.keyUse};
  }
  if (!shiftHeld) return std::nullopt;
  for (const ScreenEntry& entry : table) {
    if (!entry.shiftedKey.empty() && entry.shiftedKey == key)
      return KeyCommand{entry.screen, KeyUse::SentThenOpens};
  }
  return std::nullopt;
}

void setScreenObserver(ScreenObserver newObserver) { observer = newObserver; }

int runProgram(ScreenTable screens) {
  useScreens(screens);
  Program::reset();
  Screen next = Screen::StartUp;
  try {
    for (;;) next = runScreen(next);
  } catch (const ProgramExit& end) {
    return end.status;
  }
}
