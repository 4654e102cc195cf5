#include "menus/config_save.h"

#include "core/config_file.h"
#include "core/program.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/speaker.h"
#include "menus/file_failure.h"
#include "menus/menu_keys.h"

namespace {
constexpr const char* kProc = "configMenu";
constexpr int kSavedRow = 19, kSavedColumn = 12;
constexpr int kWhite = 15, kRed = 4, kBlack = 0, kCyan = 3;

// On the message's row, in red so that it does not pass for the success
// message; it stays until a key, while that one goes with the redraw.
void showFailure(int error) {
  const Text message = "Not saved: " + fileFailureReason(error) + ". Press a key.";
  step(kProc, [] { Speaker::beep(); });
  step(kProc, [] { Console::setColours(kWhite, kRed); });
  step(kProc, [] { Console::moveCursor(kSavedRow, kSavedColumn); });
  step(kProc, [&] { Console::print(message.substr(0, 80 - kSavedColumn + 1), false); });
  MenuKeys::waitForKey(kProc);
}
}  // namespace

// The file is written beside the old one and put in its place when whole.
void saveConfiguration() {
  const int error = stepError(kProc, [] { saveConfigFile(Program::configFile, Program::config); });
  if (error) return showFailure(error);
  step(kProc, [] { Console::setColours(kBlack, kCyan); });
  step(kProc, [] { Console::moveCursor(kSavedRow, kSavedColumn); });
  step(kProc, [] { Console::print("Configuration Saved.", true); });
}
