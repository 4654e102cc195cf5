/*
 * Holds the run's shared values as globals; reset() rebuilds them from runChoices, which must
 * therefore be set first.
 */
#include "core/program.h"

#include "core/config_file.h"

namespace Program {
RunChoices runChoices;
TerminalConfig config;
Text lineParams;
Text comSpec;
Text displayMode;
int16_t echoOn = 0;
int32_t startSeconds = 0;
bool firstStart = false;
int lineFailure = 0;
bool lineNoticeShown = false;
bool sendNoticeShown = false;
Text configFile = kConfigFileName;
Text pendingDial;
Scrollback scrollback;

// Works global by global: a new one needs its own line here or keeps its old value.
void reset() {
  config = TerminalConfig{};
  lineParams.clear();
  comSpec.clear();
  displayMode.clear();
  echoOn = 0;
  startSeconds = 0;
  firstStart = false;
  lineFailure = 0;
  lineNoticeShown = false;
  sendNoticeShown = false;
  configFile = runChoices.configFile.empty() ? Text(kConfigFileName) : runChoices.configFile;
  pendingDial = runChoices.dial;
  scrollback.setCapacity(runChoices.scrollbackLines);
}
}  // namespace Program
