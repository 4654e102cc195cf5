// What counts as a sender's answer to a receiver the terminal started by
// itself: a header only a sender sends, hex or binary, found in pieces too;
// the receiver's own ZRINIT echoed back, a shell's message quoting it and
// another ZRQINIT do not count.
#include "helpers/zmodem_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::vector<std::string> pieces;
  bool answered;
};

const std::string kZrinit =
    "**\x18"
    "B0100000023be50\r\x8a\x11";

const Case kCases[] = {
    {"BinaryZfile",
     {std::string("*\x18"
                  "C\x04\0\0\0\0",
                  8)},
     true},
    {"HexZsinit",
     {"**\x18"
      "B0200000000"},
     true},
    {"Zfin",
     {"**\x18"
      "B0800000000022d\r\x8a"},
     true},
    {"InPieces", {"*", "*\x18", "A", std::string("\x0a\0", 2)}, true},
    {"EscapedType",
     {"*\x18"
      "A\x18"
      "R"},
     true},  // 0x12 ^ 0x40: ZCOMMAND
    {"EchoedZrinit", {kZrinit}, false},
    {"ShellQuotesIt", {"bash: " + kZrinit.substr(0, 18) + ": command not found\r\n"}, false},
    {"AnotherZrqinit",
     {"**\x18"
      "B00000000000000\r\x8a\x11"},
     false},
    {"ReceiversZrpos",
     {"**\x18"
      "B0900000000a87c"},
     false},
    {"Text",
     {"*** hello ***\r\n",
      "AB\x18"
      "C"},
     false},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Answer : public ::testing::TestWithParam<Case> {};

TEST_P(Answer, IsASendersHeader) {
  const Case& c = GetParam();
  Pcz::ZmodemAnswer answer;
  for (const std::string& piece : c.pieces) answer.feed(piece.data(), piece.size());
  EXPECT_EQ(answer.heard(), c.answered);
}

INSTANTIATE_TEST_SUITE_P(Table, Answer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
