#include "host/clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>

namespace {

// A whole number of hundredths as near as a float holds it: the float
// nearest to that number of hundredths, exactly.
bool wholeHundredths(float seconds) {
  const double hundredths = std::round(static_cast<double>(seconds) * 100.0);
  return static_cast<float>(hundredths / 100.0) == seconds;
}

// The check above can fail: a float between two hundredths is refused, also
// near midnight, where a float steps by 1/128 s and misses some hundredths.
TEST(Clock, WholeHundredthsTellsThemFromOtherValues) {
  const struct {
    float seconds;
    bool whole;
  } cases[] = {
      {0.0f, true},        {0.01f, true},    {12.34f, true},    {86399.99f, true},
      {0.005f, false},     {12.345f, false}, {1.0f / 3, false}, {86399.984375f, false},
      {43200.004f, false}, {0.0001f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(wholeHundredths(c.seconds), c.whole) << c.seconds;
}

TEST(Clock, TimeTextAndSecondsSinceMidnightAgree) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const float seconds = Clock::secondsSinceMidnight();
    const Text text = Clock::timeText();
    ASSERT_EQ(text.size(), 8u) << text;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) ASSERT_TRUE(std::isdigit(text[i])) << text;
    ASSERT_EQ(text[2], ':');
    ASSERT_EQ(text[5], ':');
    const long fromText = std::stol(text.substr(0, 2)) * 3600 + std::stol(text.substr(3, 2)) * 60 +
                          std::stol(text.substr(6, 2));
    if (static_cast<long>(std::floor(seconds)) != fromText) continue;  // a second went by
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 86400.0f);
    EXPECT_TRUE(wholeHundredths(seconds)) << seconds;
    return;
  }
  FAIL() << "the time text never matched the seconds";
}

TEST(Clock, APauseLastsItsRoundedTicks) {
  const auto start = std::chrono::steady_clock::now();
  Clock::pause(0.2);  // 3.64 ticks, rounded to 4: 0.22 s
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 4 / 18.2 - 0.005);
  EXPECT_LT(took, 1.0);
}
}  // namespace
