// Control flow between screens. Every screen runs to its end and returns the
// screen that comes next; one driver loop (runProgram) runs them, so going
// "back to the top of the terminal loop" never nests a call and the stack
// stays flat however often the user moves between screens.
//
// The program's screens are one list, ORVANE_SCREENS below: each line names
// a screen, the procedure that runs it (in a file of its own) and the keys
// that open it from the terminal loop. The enum, the procedures' declarations
// and the driver's table (menus/screen_table.cpp) are all made from it, so a
// screen is that one line and its file.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/text.h"

// How a key that opens a screen from the terminal loop is treated.
enum class KeyUse {
  None,           // no key
  SentThenOpens,  // the key goes to the line first, like any typed key
  OpensOnly,      // the key is taken from the line
};

// A key that opens a screen from the terminal loop.
struct ScreenKey {
  std::string_view text;  // the key as the console reads it
  KeyUse use = KeyUse::None;
  bool onlyWithShift = false;  // opens only while Shift is held (the key goes to the line alone)
};

// The character start-up programs function key Fn (1 to 8) to yield: 255 - n,
// F1 254 ... F8 247.
constexpr unsigned char softKeyChar(int n) { return static_cast<unsigned char>(255 - n); }

namespace ScreenKeys {
constexpr ScreenKey sentThenOpens(std::string_view text) { return {text, KeyUse::SentThenOpens}; }
constexpr ScreenKey opensOnly(std::string_view text) { return {text, KeyUse::OpensOnly}; }
// Goes to the line first, and opens the screen too while Shift is held: a PC
// sends Shift+PgUp with the same code as PgUp.
constexpr ScreenKey sentThenOpensWithShift(std::string_view text) {
  return {text, KeyUse::SentThenOpens, true};
}
inline constexpr std::array<char, 8> kSoftKeyChars = [] {
  std::array<char, 8> chars{};
  for (int n = 1; n <= 8; ++n) chars[n - 1] = static_cast<char>(softKeyChar(n));
  return chars;
}();
// The text of function key Fn as start-up programs it.
constexpr std::string_view fKey(int n) { return {&kSoftKeyChars[n - 1], 1}; }
inline constexpr std::string_view kAltSlash("\0\x35", 2);
inline constexpr std::string_view kShiftPgUp("\0\x49", 2);
inline constexpr size_t kMost = 2;  // keys a screen can have
}  // namespace ScreenKeys

// SCREEN(name, procedure, keys...): every screen of the program. F1, F2 and
// F4 to F8 go to the line before their command; F3 and Alt+/ do not.
#define ORVANE_SCREENS(SCREEN)                                                                 \
  SCREEN(StartUp, startUp)                                                                     \
  /* start-up's remaining steps after a missing configuration file */                          \
  SCREEN(StartUpAfterDirectory, startUpAfterDirectory)                                         \
  SCREEN(OpenLine, openLine)                                                                   \
  SCREEN(TerminalLoop, terminalLoop) /* the top of the terminal loop */                        \
  SCREEN(DialingDirectory, dialingDirectory, ScreenKeys::sentThenOpens(ScreenKeys::fKey(1)))   \
  SCREEN(Help, showHelp, ScreenKeys::sentThenOpens(ScreenKeys::fKey(2)))                       \
  SCREEN(CommsMenu, commsMenu, ScreenKeys::opensOnly(ScreenKeys::fKey(3)))                     \
  SCREEN(UploadMenu, uploadMenu)                                                               \
  SCREEN(DownloadMenu, downloadMenu)                                                           \
  /* Zmodem that starts by itself: the host's sender or receiver header */                     \
  SCREEN(ZmodemDownload, zmodemDownload)                                                       \
  SCREEN(ZmodemUpload, zmodemUpload)                                                           \
  SCREEN(EchoToggle, toggleModemEcho, ScreenKeys::sentThenOpens(ScreenKeys::fKey(4)))          \
  SCREEN(HangUp, hangUp, ScreenKeys::sentThenOpens(ScreenKeys::fKey(5)))                       \
  SCREEN(DisplayModeSwitch, switchDisplayMode, ScreenKeys::sentThenOpens(ScreenKeys::fKey(6))) \
  SCREEN(Quit, quitProgram, ScreenKeys::sentThenOpens(ScreenKeys::fKey(7)))                    \
  SCREEN(DosShell, dosShell, ScreenKeys::sentThenOpens(ScreenKeys::fKey(8)))                   \
  SCREEN(ConfigMenu, configMenu)                                                               \
  /* the lines that scrolled off the terminal */                                               \
  SCREEN(Scrollback, showScrollback, ScreenKeys::opensOnly(ScreenKeys::kAltSlash),             \
         ScreenKeys::sentThenOpensWithShift(ScreenKeys::kShiftPgUp))

#define ORVANE_SCREEN_VALUE(name, ...) name,
enum class Screen { ORVANE_SCREENS(ORVANE_SCREEN_VALUE) Count /* the number of screens */ };
#undef ORVANE_SCREEN_VALUE

// Each screen's procedure returns the screen that follows.
#define ORVANE_SCREEN_PROCEDURE(name, procedure, ...) Screen procedure();
ORVANE_SCREENS(ORVANE_SCREEN_PROCEDURE)
#undef ORVANE_SCREEN_PROCEDURE

using ScreenFunction = Screen (*)();

struct ScreenEntry {
  Screen screen;
  ScreenFunction run;
  std::array<ScreenKey, ScreenKeys::kMost> keys = {};  // unused ones have no text
};
using ScreenTable = std::span<const ScreenEntry>;

// Runs the program from start-up until it ends; returns the exit status.
// Every screen must have exactly one entry in the table.
int runProgram(ScreenTable screens);

// The table the driver runs (set by runProgram; tests that run single passes
// set it themselves). Throws std::logic_error for a table that leaves a
// screen out or lists one twice. The program's own table is checked as it is
// compiled (menus/screen_table.cpp).
void useScreens(ScreenTable screens);
// What a key typed in the terminal opens, and whether it also goes to the
// line; nothing for a key that only goes to the line.
struct KeyCommand {
  Screen screen;
  KeyUse use;
};
std::optional<KeyCommand> commandForKey(const Text& key, bool shiftHeld);

// Called with each screen just before the driver runs it. Nothing in the
// program sets it; tests use it to see which screens ran and at what depth.
using ScreenObserver = void (*)(Screen);
void setScreenObserver(ScreenObserver observer);
