// The scripted keyboard. An empty poll with nothing else to do lets virtual
// time move on to the next scripted event, so busy polling loops end.
#include "host/keyboard.h"
#include "host/sim/sim_state.h"

namespace {
constexpr int64_t kMaxPolls = 50000000;  // a program that never stops polling ends the run

KeyEvent takeKey() {
  Sim::State& s = Sim::state();
  s.idleCount = 0;
  return s.keys[s.nextKey++].key;
}
}  // namespace

namespace Keyboard {

std::optional<KeyEvent> poll() {
  Sim::State& s = Sim::state();
  if (++s.pollCount > kMaxPolls) throw SimEnd{};
  Sim::sync();
  Sim::checkStop();
  if (Sim::keyDue()) return takeKey();
  if (s.costPerPoll) Sim::moveTo(s.now + s.costPerPoll);
  if (!s.buffer.empty() && s.lineOpen) {
    s.idleCount = 0;
    return std::nullopt;
  }
  if (++s.idleCount >= s.idlePolls) {
    s.idleCount = 0;
    Sim::Micros next = Sim::nextEventTime();
    if (next < 0) {
      if (s.stopTime < 0) throw SimEnd{};
      next = s.stopTime;
    }
    Sim::moveTo(next);
  }
  return std::nullopt;
}

bool keyWaiting() {
  Sim::sync();
  return Sim::keyDue();
}

KeyEvent wait() {
  Sim::sync();
  Sim::checkStop();
  if (!Sim::keyDue()) {
    Sim::Micros next = Sim::nextKeyTime();
    if (next < 0) {
      if (Sim::state().stopTime >= 0) Sim::moveTo(Sim::state().stopTime);
      throw SimEnd{};
    }
    Sim::moveTo(next);
  }
  return takeKey();
}

}  // namespace Keyboard
