#include "menus/config_save.h"

#include "core/config_file.h"
#include "core/program.h"
#include "host/console.h"
#include "host/error_trap.h"
#include "host/speaker.h"
#include "menus/menu_keys.h"

namespace {
constexpr const char* kProc = "configMenu";
constexpr int kSavedRow = 19, kSavedColumn = 12;
constexpr int kWhite = 15, kRed = 4, kBlack = 0, kCyan = 3;

// Why the file could not be written, as the user would put it; other errors
// by their own text.
constexpr struct {
  int error;
  const char* reason;
} kReasons[] = {
    {HostErrorNumber::DiskFull, "the disk is full"},
    {HostErrorNumber::PermissionDenied, "permission denied (read-only folder or disk)"},
    {HostErrorNumber::PathNotFound, "the folder does not exist"},
};

Text reasonFor(int error) {
  for (const auto& known : kReasons)
    if (known.error == error) return known.reason;
  return hostErrorText(error);
}

// On the message's row, in red so that it does not pass for the success
// message; it stays until a key, while that one goes with the redraw.
void showFailure(int error) {
  const Text message = "Not saved: " + reasonFor(error) + ". Press a key.";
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
