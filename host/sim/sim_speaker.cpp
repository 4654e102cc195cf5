// The simulated speaker records what it is asked to sound; foreground sound
// takes its virtual time.
#include "host/host_error.h"
#include "host/sim/sim_state.h"
#include "host/speaker.h"

namespace Speaker {

void beep() {
  Sim::State& s = Sim::state();
  ++s.beeps;
  s.tones.push_back({s.now, 800.0, 0.25 * 18.2});
  Sim::moveTo(s.now + Sim::kSecond / 4);
}

void tone(double hertz, double ticks) {
  Sim::State& s = Sim::state();
  s.tones.push_back({s.now, hertz, ticks});
  Sim::moveTo(s.now + Sim::ticks(ticks));
}

void playTune(const Text& tune) {
  Sim::State& s = Sim::state();
  s.tunes.push_back({s.now, tune});
  if (int number = s.failTune) {
    s.failTune = 0;
    throw HostError{number};
  }
}

}  // namespace Speaker
