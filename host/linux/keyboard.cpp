// The keyboard: keys decoded from the terminal's bytes. Polling also keeps
// the screen up to date, and an idle poll (no key waiting, and the pass took
// no byte from the line or none is left) shows what the line brought at
// once (or, less than a frame after the last bytes it showed, at the end of
// that frame), then sleeps until the next drawing of the screen (the
// clock's) is due, so a program that polls in a loop costs almost nothing,
// while a key, a byte or a signal ends that sleep at once. A poll ends a
// pass of the terminal loop: it lets the pass's clock reading go.
#include "host/keyboard.h"

#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "runtime/host_error.h"

namespace {
// After this long without a key or a received byte the terminal is quiet.
constexpr int64_t kQuietAfter = 1000000;
int64_t lastActivity = 0;  // microseconds

void checkEnd() {
  if (Termination::takeStop() && FrontEnd::started() && !FrontEnd::suspended()) {
    FrontEnd::suspend();
    Termination::stopAsAJob();
    FrontEnd::resume();
  }
  if (Termination::takeResize()) FrontEnd::resize();
  Termination::check();
  // The terminal has closed under the program: nothing can reach the user.
  if (TerminalInput::hungUp()) throw ProgramExit{129};
}
}  // namespace

namespace Keyboard {

std::optional<KeyEvent> poll() {
  checkEnd();
  KeyDecoder& keys = TerminalInput::decoder();
  // A pass that took bytes from the line and finds more waiting is busy
  // with them; with none waiting, what it drew is shown at once, or at the
  // end of the frame when received bytes were drawn less than a frame ago.
  const bool tookBytes = LineDevice::takenSinceAsked();
  const bool busy = tookBytes && LineDevice::bytesWaiting();
  std::optional<KeyEvent> key;
  if (keys.hasKey()) key = keys.take();
  if (!key && busy) {
    // Busy with received bytes: a quick look at the terminal now and then.
    TerminalInput::pump(false);
    lastActivity = PassTime::micros();
    if (keys.hasKey()) key = keys.take();
  } else if (!key) {
    // Idle: the screen as it stands, then a sleep until a key, a byte, a
    // signal or the next drawing (the clock's, or the frame's end for
    // received bytes put off) is due. What changes meanwhile is drawn by the
    // next pass first, and shown by its poll.
    const int64_t now = PassTime::micros();
    const bool quiet = now - lastActivity > kQuietAfter;
    if (tookBytes) FrontEnd::showReceived(now);
    FrontEnd::refreshIfDue(now, quiet);
    int64_t sleep = FrontEnd::untilRefreshDue(now, quiet);
    // A line waiting for its device looks for it on time.
    const int64_t look = LineDevice::untilNextLook();
    if (look >= 0 && look < sleep) sleep = look;
    TerminalInput::wait(sleep);
    checkEnd();
    key = keys.take();
    // Received bytes put off are shown once their frame is over, unless a
    // key or more bytes (which the next pass draws first) come before.
    while (!key && FrontEnd::receivedWaiting() && !LineDevice::bytesWaiting()) {
      const int64_t left = FrontEnd::untilReceivedDue(monotonicMicros());
      if (left == 0) {
        FrontEnd::showReceivedNow();
        break;
      }
      TerminalInput::wait(left);
      checkEnd();
      key = keys.take();
    }
    if (!key) {
      PassTime::release();
      return key;
    }
  }
  const int64_t now = PassTime::micros();
  if (key) {
    // The key goes to the line first: the screen is drawn by the next poll,
    // a moment later. Keys that keep coming (a paste) leave no poll idle, so
    // with more behind this one the screen is drawn here when it is due.
    lastActivity = now;
    if (tookBytes) FrontEnd::noteReceived();
    if (keys.hasKey()) FrontEnd::refreshIfDue(now, false);
  } else {
    if (tookBytes) FrontEnd::showReceived(now);
    FrontEnd::refreshIfDue(now, false);
  }
  PassTime::release();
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
