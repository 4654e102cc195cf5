/*
 * Checks how one typed line becomes a single text or 16-bit number, or else a result that asks for
 * the line again; a number out of range is told apart from one that cannot be read.
 */
#include "runtime/line_input.h"

#include <gtest/gtest.h>

// A comma outside quotes, or text after the closing quote, makes the line invalid; a missing
// closing quote is accepted.
TEST(LineInput, TextItems) {
  const struct {
    const char* line;
    const char* item;  // nullptr: Redo from start
  } cases[] = {
      {"", ""},
      {"  hello  ", "hello"},
      {"a b", "a b"},
      {"\"  x, y  \"", "  x, y  "},
      {"  \"quoted\"  ", "quoted"},
      {"AT&F,M0", nullptr},
      {"\"a\" b", nullptr},
      {"\"open to the end", "open to the end"},
      {"C:\\DOWNLOAD\\", "C:\\DOWNLOAD\\"},
  };
  for (const auto& c : cases) {
    auto r = parseTextItem(c.line);
    if (c.item) {
      ASSERT_TRUE(std::holds_alternative<Text>(r)) << c.line;
      EXPECT_EQ(std::get<Text>(r), c.item);
    } else {
      EXPECT_TRUE(std::holds_alternative<RedoFromStart>(r)) << c.line;
    }
  }
}

// An empty line counts as 0. 32767 fits and 32768 overflows, and so does 99999999999, which is too
// large for 32 bits as well.
TEST(LineInput, NumberItems) {
  EXPECT_EQ(std::get<int16_t>(parseNumberItem("")), 0);
  EXPECT_EQ(std::get<int16_t>(parseNumberItem("  7 ")), 7);
  EXPECT_EQ(std::get<int16_t>(parseNumberItem("-1")), -1);
  EXPECT_EQ(std::get<int16_t>(parseNumberItem("32767")), 32767);
  EXPECT_EQ(std::get<int16_t>(parseNumberItem("-32768")), -32768);
  EXPECT_TRUE(std::holds_alternative<NumberOverflow>(parseNumberItem("32768")));
  EXPECT_TRUE(std::holds_alternative<NumberOverflow>(parseNumberItem("99999999999")));
  for (const char* bad : {"x", "1x", "1,2", "-", "\"1\""})
    EXPECT_TRUE(std::holds_alternative<RedoFromStart>(parseNumberItem(bad))) << bad;
}
