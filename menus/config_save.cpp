#include "menus/config_save.h"

#include "core/config_file.h"
#include "core/session.h"
#include "host/speaker.h"
#include "menus/file_failure.h"
#include "menus/menu_keys.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {
constexpr Procedure kProc{"configMenu"};
constexpr int kSavedRow = 19, kSavedColumn = 12;
constexpr int kWhite = 15, kRed = 4, kBlack = 0, kCyan = 3;

// On the message's row, in red so that it does not pass for the success
// message; it stays until a key, while that one goes with the redraw.
void showFailure(int error) {
  const Text message = "Not saved: " + fileFailureReason(error) + ". Press a key.";
  kProc.beep();
  kProc.setColours(kWhite, kRed);
  kProc.moveCursor(kSavedRow, kSavedColumn);
  kProc.print(message.substr(0, 80 - kSavedColumn + 1), false);
  MenuKeys::waitForKey(kProc);
}
}  // namespace

// The file is written beside the old one and put in its place when whole.
void saveConfiguration() {
  const int error = kProc.callError(saveConfigFile, session.configFile(), session.config);
  if (error) return showFailure(error);
  kProc.setColours(kBlack, kCyan);
  kProc.moveCursor(kSavedRow, kSavedColumn);
  kProc.print("Configuration Saved.", true);
}
