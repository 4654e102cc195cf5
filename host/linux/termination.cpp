#include "host/linux/termination.h"

#include <signal.h>

#include <atomic>

#include "host/linux/terminal_input.h"
#include "runtime/host_error.h"

namespace Termination {
namespace {
std::atomic<int> endingSignal{0};
std::atomic<bool> resized{false};
std::atomic<bool> stopAsked{false};
bool exitThrown = false;

void onEnd(int number) {
  int none = 0;
  endingSignal.compare_exchange_strong(none, number);
  Wakeup::signal();
}

void onResize(int) {
  resized = true;
  Wakeup::signal();
}

void onStop(int) {
  stopAsked = true;
  Wakeup::signal();
}

void handle(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}
}  // namespace

void installHandlers() {
  Wakeup::fd();
  for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) handle(number, onEnd);
  handle(SIGWINCH, onResize);
  handle(SIGPIPE, SIG_IGN);
  struct sigaction found {};
  if (sigaction(SIGTSTP, nullptr, &found) == 0 && found.sa_handler == SIG_DFL)
    handle(SIGTSTP, onStop);
}

void check() {
  const int number = endingSignal.load();
  // Thrown once: the way out (closing the line, restoring the screen) must
  // not be interrupted by the same signal again.
  if (number && !exitThrown) {
    exitThrown = true;
    throw ProgramExit{128 + number};
  }
}

bool requested() { return endingSignal.load() != 0; }

bool takeResize() {
  // Asked on every key poll: a plain read first, the exchange only after a
  // resize.
  return resized.load(std::memory_order_relaxed) && resized.exchange(false);
}

bool takeStop() { return stopAsked.load(std::memory_order_relaxed) && stopAsked.exchange(false); }

void stopAsAJob() {
  handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Continued.
  handle(SIGTSTP, onStop);
}
}  // namespace Termination
