/*
 * Checks that MarkedInput turns input marked as under PARMRK back into plain bytes and an error
 * count: 255 255 is one data 255, 255 0 0 a break, and 255 0 x a byte x received with an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/linux/line_reader.h"

namespace {
// Decoding happens in place; the returned length cuts off what is left over.
std::string decode(MarkedInput& m, std::string bytes) {
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  bytes.resize(m.decode(data, bytes.size()));
  return bytes;
}

TEST(MarkedInput, DataBreaksAndErrors) {
  struct Case {
    std::string in, out;
    int errors;
  };
  const Case cases[] = {
      {"plain", "plain", 0},
      {std::string("a\xff\xff"
                   "b",
                   4),
       std::string("a\xff"
                   "b",
                   3),
       0},
      {std::string("a\xff\0\0b", 5), "ab", 1},  // a break carries no byte
      {std::string("a\xff\0xb", 5), "axb", 1},  // a byte with a parity error
      {std::string("\xff\0\0\xff\0y", 6), "y", 2},
  };
  for (const Case& c : cases) {
    MarkedInput m;
    EXPECT_EQ(decode(m, c.in), c.out);
    EXPECT_EQ(m.takeErrors(), c.errors);
    // Taking the count clears it.
    EXPECT_EQ(m.takeErrors(), 0);
  }
}

TEST(MarkedInput, AMarkSplitBetweenReads) {
  MarkedInput m;
  EXPECT_EQ(decode(m, "a\xff"), "a");
  EXPECT_EQ(decode(m, std::string("\xff"
                                  "b",
                                  2)),
            "\xff"
            "b");
  // The unfinished mark waits for its third byte: q is not 0, so it is kept as data and counted as
  // one error.
  EXPECT_EQ(decode(m, std::string("\xff\0", 2)), "");
  EXPECT_EQ(decode(m, "q"), "q");
  EXPECT_EQ(m.takeErrors(), 1);
}
}  // namespace
