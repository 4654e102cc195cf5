#include "modem/escape_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace Modem {
namespace {

struct Timed {
  double at;
  char byte;
};

// Feeds the bytes at their times; returns the time at which the escape
// happened (by timer at `checkAt` or by a byte), or -1.
double escapeTime(const std::vector<Timed>& bytes, double guard, double checkAt) {
  EscapeDetector detector;
  startEscapeWatch(detector, guard, '+', 0);
  for (const Timed& t : bytes) {
    if (escapeDue(detector, t.at)) return t.at;
    if (escapeByte(detector, static_cast<unsigned char>(t.byte), t.at) == EscapeStep::Escaped) {
      return t.at;
    }
  }
  return escapeDue(detector, checkAt) ? checkAt : -1;
}

TEST(EscapeDetector, GuardTimeRules) {
  struct Case {
    const char* name;
    std::vector<Timed> bytes;
    double checkAt;
    bool escapes;
  };
  const std::vector<Case> cases = {
      {"quiet, +++, quiet", {{2, '+'}, {2, '+'}, {2, '+'}}, 3.0, true},
      {"the hang-up's 18-tick pause",
       {{2, 'x'}, {4, '+'}, {4, '+'}, {4, '+'}, {4.989, 'A'}},
       99,
       true},
      {"pause before shorter than the guard",
       {{2, 'x'}, {2.5, '+'}, {2.5, '+'}, {2.5, '+'}},
       4.0,
       false},
      {"a byte right after", {{2, '+'}, {2, '+'}, {2, '+'}, {2.2, 'A'}}, 4.0, false},
      {"+++ inside data", {{2, 'a'}, {2, '+'}, {2, '+'}, {2, '+'}, {2, 'b'}}, 4.0, false},
      {"two + only", {{2, '+'}, {2, '+'}}, 4.0, false},
      {"four +", {{2, '+'}, {2, '+'}, {2, '+'}, {2, '+'}}, 4.0, false},
      {"pluses too far apart", {{2, '+'}, {3.2, '+'}, {4.4, '+'}}, 6.0, false},
      {"not yet: guard after not over", {{2, '+'}, {2, '+'}, {2, '+'}}, 2.9, false},
      {"just within one tick", {{2, '+'}, {2, '+'}, {2, '+'}}, 2.0 + 1 - kClockTick + 1e-9, true},
      {"right after going online", {{0.1, '+'}, {0.1, '+'}, {0.1, '+'}}, 3.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeTime(c.bytes, 1.0, c.checkAt) >= 0, c.escapes) << c.name;
  }
}

TEST(EscapeDetector, SmallGuardFromS12) {
  // S12=5: a tenth of a second.
  EXPECT_GE(escapeTime({{0.2, '+'}, {0.2, '+'}, {0.2, '+'}}, 0.1, 0.3), 0);
  EXPECT_LT(escapeTime({{0.2, 'x'}, {0.21, '+'}, {0.21, '+'}, {0.21, '+'}}, 0.1, 0.5), 0);
}

TEST(EscapeDetector, DeadlineAndEscapeCharacter) {
  EscapeDetector detector;
  startEscapeWatch(detector, 1.0, '+', 0);
  EXPECT_LT(escapeDeadline(detector), 0);
  for (int i = 0; i < 3; ++i) escapeByte(detector, '+', 5);
  EXPECT_DOUBLE_EQ(escapeDeadline(detector), 5 + 1 - kClockTick);
  EXPECT_TRUE(escapeDue(detector, 6));
  EXPECT_FALSE(escapeDue(detector, 7));  // once only

  startEscapeWatch(detector, 1.0, 200, 0);  // S2 above 127: no escape
  for (int i = 0; i < 3; ++i) escapeByte(detector, 200, 5);
  EXPECT_FALSE(escapeDue(detector, 9));

  startEscapeWatch(detector, 1.0, '#', 0);
  for (int i = 0; i < 3; ++i) escapeByte(detector, '#', 5);
  EXPECT_TRUE(escapeDue(detector, 9));
}

}  // namespace
}  // namespace Modem
