// The keyboard: keys decoded from the terminal's bytes. Polling also keeps
// the screen up to date, and an idle poll (no key waiting, no received byte
// waiting) sleeps a little so a program that polls in a loop costs almost
// nothing, while a key or a byte ends that sleep at once.
#include "host/keyboard.h"

#include "host/host_error.h"
#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/monotonic.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"

namespace {
constexpr int64_t kIdleWait = 8000;
// After this long without a key or a received byte the terminal is quiet.
constexpr int64_t kQuietAfter = 1000000;
int64_t lastActivity = 0;  // microseconds: half a refresh interval

void checkEnd() {
  if (Termination::takeResize()) FrontEnd::resize();
  Termination::check();
  // The terminal has closed under the program: nothing can reach the user.
  if (TerminalInput::hungUp()) throw ProgramExit{129};
}
}  // namespace

namespace Keyboard {

std::optional<KeyEvent> poll() {
  checkEnd();
  auto key = TerminalInput::decoder().take();
  bool quiet = false;
  if (!key) {
    if (LineDevice::bytesWaiting()) {
      // Busy with received bytes: a quick look at the terminal now and then.
      TerminalInput::pump(false);
      lastActivity = monotonicMicros();
    } else {
      quiet = monotonicMicros() - lastActivity > kQuietAfter;
      FrontEnd::refreshIfDue(quiet);
      TerminalInput::wait(kIdleWait);
      checkEnd();
    }
    key = TerminalInput::decoder().take();
  }
  if (key) {
    lastActivity = monotonicMicros();
    quiet = false;
  }
  FrontEnd::refreshIfDue(quiet);
  return key;
}

bool keyWaiting() {
  checkEnd();
  TerminalInput::pump(true);
  return TerminalInput::decoder().hasKey();
}

KeyEvent wait() {
  for (;;) {
    checkEnd();
    TerminalInput::pump(true);
    if (auto key = TerminalInput::decoder().take()) {
      FrontEnd::refresh();
      return *key;
    }
    FrontEnd::refreshIfDue();
    TerminalInput::wait(FrontEnd::kRefreshInterval);
  }
}

}  // namespace Keyboard
