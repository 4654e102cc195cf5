// While foreground sound plays, the screen goes on being drawn and an ending
// signal is noticed; keys typed meanwhile stay for the program.
#include "host/linux/speaker_wait.h"

#include <algorithm>

#include "host/linux/front_end.h"
#include "host/linux/monotonic.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"

#if ORVANE_HAVE_AUDIO
#include "host/audio/linux_speaker.h"
#endif

namespace {
#if ORVANE_HAVE_AUDIO
void waitDrawing(int64_t until) {
  FrontEnd::refresh();
  for (int64_t left; (left = until - LinuxSpeaker::nowMicros()) > 0;) {
    Termination::check();
    FrontEnd::refreshIfDue();
    TerminalInput::wait(std::min<int64_t>(left, FrontEnd::kRefreshInterval));
  }
}
#endif
}  // namespace

void installSpeakerWait() {
#if ORVANE_HAVE_AUDIO
  LinuxSpeaker::setWait(waitDrawing);
#endif
}
