// Every screen of the program, the procedure that runs it and the key that
// opens it from the terminal loop. Adding a screen: a value in Screen, its
// procedure in a file of its own, and a line here.
#include "menus/screen_table.h"

#include <array>

#include "core/core_screens.h"
#include "menus/menu_screens.h"

namespace {

Screen runQuit() { quit(); }

constexpr std::string_view fKey(int n) {
  // The function keys' texts as start-up programs them: Fn is 255 - n.
  constexpr std::string_view texts = "\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7";
  return texts.substr(n - 1, 1);
}

// Alt+/ is taken from the line; Shift+PgUp goes there as PgUp.
constexpr std::string_view kAltSlash("\0\x35", 2);
constexpr std::string_view kShiftPgUp("\0\x49", 2);

constexpr std::array kScreens = {
    ScreenEntry{Screen::StartUp, startUp, {}, KeyUse::None},
    ScreenEntry{Screen::StartUpAfterDirectory, startUpAfterDirectory, {}, KeyUse::None},
    ScreenEntry{Screen::OpenLine, openLine, {}, KeyUse::None},
    ScreenEntry{Screen::TerminalLoop, terminalLoop, {}, KeyUse::None},
    ScreenEntry{Screen::DialingDirectory, dialingDirectory, fKey(1), KeyUse::SentThenOpens},
    ScreenEntry{Screen::Help, showHelp, fKey(2), KeyUse::SentThenOpens},
    ScreenEntry{Screen::CommsMenu, commsMenu, fKey(3), KeyUse::OpensOnly},
    ScreenEntry{Screen::EchoToggle, toggleModemEcho, fKey(4), KeyUse::SentThenOpens},
    ScreenEntry{Screen::HangUp, hangUp, fKey(5), KeyUse::SentThenOpens},
    ScreenEntry{Screen::DisplayModeSwitch, switchDisplayMode, fKey(6), KeyUse::SentThenOpens},
    ScreenEntry{Screen::Quit, runQuit, fKey(7), KeyUse::SentThenOpens},
    ScreenEntry{Screen::DosShell, dosShell, fKey(8), KeyUse::SentThenOpens},
    ScreenEntry{Screen::ConfigMenu, configMenu, {}, KeyUse::None},
    ScreenEntry{Screen::Scrollback, showScrollback, kAltSlash, KeyUse::OpensOnly, kShiftPgUp},
};

}  // namespace

ScreenTable programScreens() { return kScreens; }
