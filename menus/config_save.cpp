#include "menus/config_save.h"

#include "core/config_file.h"
#include "core/program.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/speaker.h"

namespace {
constexpr const char* kProc = "configMenu";
constexpr int kSavedRow = 19, kSavedColumn = 12;
}  // namespace

// The file is written beside the old one and put in its place when whole.
void saveConfiguration() {
  bool saved = false;
  step(kProc, [&] {
    saveConfigFile(Program::configFile, Program::config);
    saved = true;
  });
  if (!saved) {
    step(kProc, [] { Speaker::beep(); });
    return;
  }
  step(kProc, [] { Console::setColours(0, 3); });
  step(kProc, [] { Console::moveCursor(kSavedRow, kSavedColumn); });
  step(kProc, [] { Console::print("Configuration Saved.", true); });
}
