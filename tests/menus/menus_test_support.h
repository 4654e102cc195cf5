// Scenarios for the function-key commands and the menus: a normal start with
// the example configuration, then keys and typed lines at chosen times.
#pragma once
#include <string>

#include "host/sim/sim.h"
#include "tests/core/core_test_support.h"

namespace MenusTest {

using CoreTest::byteText;
using CoreTest::cellsAre;
using CoreTest::kLoopStart;

// The moment the tests press their first function key.
inline const Sim::Micros kKey = 5 * Sim::kSecond;

inline Sim::Micros seconds(double s) { return static_cast<Sim::Micros>(s * 1e6 + 0.5); }

// A line typed at the line input and ended with Enter.
inline void typeLine(Sim::Micros at, const std::string& text) { Sim::keysAt(at, text + "\r"); }

// Colours: the attribute byte of a foreground on a background.
constexpr int attr(int foreground, int background) { return background << 4 | foreground; }

// Where the status line leaves the console: 14 on 1, so a menu that sets only
// the foreground draws on blue.
constexpr int kBlue = 1;

inline const Sim::Command* lastCommand() {
  return Sim::commands().empty() ? nullptr : &Sim::commands().back();
}

// Keys one second apart from a starting time.
class Script {
 public:
  explicit Script(Sim::Micros start) : at_(start) {}
  Script& keys(const std::string& cp437Keys) {
    Sim::keysAt(at_, cp437Keys);
    return next();
  }
  Script& functionKey(int n) {
    Sim::functionKeyAt(at_, n);
    return next();
  }
  Script& extendedKey(uint8_t scan) {
    Sim::extendedKeyAt(at_, scan);
    return next();
  }
  Script& line(const std::string& text) {
    typeLine(at_, text);
    return next();
  }
  Sim::Micros at() const { return at_; }

 private:
  Script& next() {
    at_ += Sim::kSecond;
    return *this;
  }
  Sim::Micros at_;
};

class Scenario : public CoreTest::Scenario {};

}  // namespace MenusTest
