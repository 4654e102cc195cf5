/*
 * Defines the single session and rebuilds it from the choices it carries.
 */
#include "core/session.h"

#include <utility>

#include "core/config_file.h"

Session session;

const Text& displayModeText(DisplayMode mode) {
  static const Text ansi = "ANSI";
  static const Text vix3 = "VIX3";
  return mode == DisplayMode::Vix3 ? vix3 : ansi;
}

const Text& Session::configFile() const {
  static const Text standard = kConfigFileName;
  return choices.configFile.empty() ? standard : choices.configFile;
}

void Session::reset() {
  // Moved out first: the fresh Session assigned next would wipe the choices too.
  RunChoices kept = std::move(choices);
  *this = Session{};
  choices = std::move(kept);
  pendingDial = choices.dial;
  zmodemAuto = choices.zmodemAuto;
  // Left unset without an address, since dialPending() begins settings whenever this holds a
  // value.
  if (!choices.dial.empty()) pendingDialSettings = choices.dialSettings;
  profile = choices.profile;
  scrollback.setCapacity(choices.scrollbackLines);
}
