/*
 * Checks the exact text formatSingle gives for a float: space or minus in front, space behind, no
 * zero before the point.
 */
#include "runtime/number_format.h"

#include <gtest/gtest.h>

TEST(NumberFormat, PrintsTheFormsOfTheStatusLine) {
  // In single precision 43200.7f is 43200.69921875, so that row's difference is -0.30078125,
  // printed to seven digits.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0 "},
      {125.5f, " 125.5 "},
      {0.25f, " .25 "},
      {-0.4f, "-.4 "},
      {86399.99f, " 86399.99 "},
      {0.01171875f, " 1.171875E-02 "},
      {43200.7f - 43201.0f, "-.3007813 "},
      {1.0f, " 1 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {0.1f, " .1 "},
      {0.0000001f, " .0000001 "},
      {0.00000001f, " 1E-08 "},
      {0.000001f, " .000001 "},
      {-86400.0f, "-86400 "},
      {9999999.5f, " 1E+07 "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSingle(c.value), c.text) << c.value;
}
