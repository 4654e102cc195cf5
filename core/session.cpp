#include "core/session.h"

#include <utility>

#include "core/config_file.h"

Session session;

const Text& Session::configFile() const {
  static const Text standard = kConfigFileName;
  return choices.configFile.empty() ? standard : choices.configFile;
}

void Session::reset() {
  RunChoices kept = std::move(choices);
  *this = Session{};
  choices = std::move(kept);
  pendingDial = choices.dial;
  scrollback.setCapacity(choices.scrollbackLines);
}
