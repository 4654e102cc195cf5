// Start-up: the emulator, the session's values, the error trap, the
// splash screen, the configuration file, the console pages and the soft
// keys; it ends in openLine, or, without a configuration file, in the
// dialing directory first.
#include <cmath>

#include "core/config_file.h"
#include "core/core_screens.h"
#include "core/first_start.h"
#include "core/main_error_trap.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "core/splash_screen.h"
#include "emulator/display_emulator.h"
#include "host/clock.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"startUp"};

// Whole seconds since midnight, an exact half going to the even neighbour.
int32_t roundedSeconds(float seconds) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(seconds)));
}

void waitForAnyKey() {
  for (;;) {
    const Text key = kProc.pollKey();
    if (!key.empty()) return;
  }
}

// False when there is no configuration file. Whether the open found one
// decides where start-up goes, so that error alone stays here; every other
// goes to the trap, and the reading goes on as far as it can.
bool readConfiguration() {
  try {
    DataFile::open(session.configFile(), DataFile::Mode::Read, DataChannel::Config);
  } catch (const HostError& error) {
    if (error.number == HostErrorNumber::FileNotFound) return false;
    ErrorTrap::dispatch(error, kProc.name());
  }
  kProc.call(readConfigRecord, DataChannel::Config, session.config);
  kProc.call(DataFile::close, DataChannel::Config);
  return true;
}

// The rest of start-up, shared by a normal start and a start without a
// configuration file (after the dialing directory): the emulator's window,
// the pages and the soft keys; the line is opened next.
Screen finishStartUp() {
  TerminalConfig& config = session.config;
  if (!session.choices.speed.empty()) config.speed = session.choices.speed;
  DisplayEmulator::setMusicEnabled(config.music != 0);
  kProc.clearTextArea();
  DisplayEmulator::setCursorTracking(false);
  // This window is refused on a 25-row screen; the call still homes the
  // emulator's cursors and takes up the displayed page's start.
  DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, 1, 23, 79);
  // From here on the terminal's lines that scroll away are kept; the status
  // line covers row 1, so a line is gone once it moves there.
  DisplayEmulator::keepScrolledLines(&session.scrollback, 1);
  // Then the profile's page: the same in the dos profile, the rows below the
  // status line in the others.
  switchProfile(session.profile);
  setHostPage();
  kProc.selectPages(0, 0);
  kProc.clearTextArea();
  kProc.call(Console::hideKeyLine);
  for (int key = 1; key <= 8; ++key) {
    kProc.call(Console::setSoftKey, key, Text(ScreenKeys::fKey(key)));
  }
  kProc.selectPages(1, 1);
  kProc.clearTextArea();
  session.firstStart = false;
  return Screen::OpenLine;
}

}  // namespace

Screen startUp() {
  DisplayEmulator::init();
  session.displayMode = DisplayMode::Ansi;
  session.echoOn = true;
  ErrorTrap::setHandler(mainErrorTrap);
  float seconds = 0;
  if (kProc.read(seconds, Clock::secondsSinceMidnight))
    session.startSeconds = roundedSeconds(seconds);
  DisplayEmulator::setCursorTracking(false);
  drawSplashScreen();
  waitForAnyKey();
  if (!readConfiguration()) return firstStart();
  return finishStartUp();
}

Screen startUpAfterDirectory() {
  // Without a configuration file the terminal starts with the usual modem
  // settings; nothing is saved until the user saves the configuration.
  session.config = defaultConfig();
  return finishStartUp();
}
