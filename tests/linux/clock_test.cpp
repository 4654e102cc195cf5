#include "host/clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>

namespace {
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
    // Hundredths: the value is a whole number of them (as near as a float holds it).
    const double hundredths = static_cast<double>(seconds) * 100.0;
    EXPECT_NEAR(hundredths, std::round(hundredths), 0.5);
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
