// The Zmodem-start detector byte by byte: real headers as lrzsz sends them,
// headers after text and in pieces, and near-misses, which come out again
// as the text they are, in order.
#include "core/zmodem_start.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// sz's first header and rz's, as lrzsz writes them.
const std::string kZrqinit =
    "**\x18"
    "B00000000000000";
const std::string kZrinit =
    "**\x18"
    "B0100000023be50";

struct Case {
  const char* name;
  std::string bytes;
  std::string released;  // everything let go, in order, while feeding
  ZmodemStart::Kind started = ZmodemStart::Kind::None;
  std::string header = {};  // the header of the start
  std::string held = {};    // what the detector still holds at the end
};

const Case kCases[] = {
    {"SendersHeader", kZrqinit, "", ZmodemStart::Kind::Download, kZrqinit, ""},
    {"ReceiversHeader", kZrinit, "", ZmodemStart::Kind::Upload, kZrinit, ""},
    {"AfterText", "Download now: " + kZrqinit, "Download now: ", ZmodemStart::Kind::Download,
     kZrqinit, ""},
    // sz with a command's flag set, and ZRINIT with other capabilities:
    // any flags, with their CRC.
    {"OtherFlags",
     "**\x18"
     "B00000000011021",
     "", ZmodemStart::Kind::Download,
     "**\x18"
     "B00000000011021",
     ""},
    {"ThreePads", "*" + kZrqinit, "*", ZmodemStart::Kind::Download, kZrqinit, ""},
    {"AfterAPartOfOne",
     "**\x18"
     "B0" +
         kZrinit,
     "**\x18"
     "B0",
     ZmodemStart::Kind::Upload, kZrinit, ""},
    {"HalfAHeaderIsHeld",
     "ok **\x18"
     "B000",
     "ok ", ZmodemStart::Kind::None, "",
     "**\x18"
     "B000"},
    {"WrongCrc",
     "**\x18"
     "B00000000000001",
     "**\x18"
     "B00000000000001"},
    {"UpperCaseHex",
     "**\x18"
     "B0100000023BE50",
     "**\x18"
     "B0100000023BE50"},
    {"OnePad",
     "*\x18"
     "B00000000000000",
     "*\x18"
     "B00000000000000"},
    {"NoZdle", "**B00000000000000", "**B00000000000000"},
    {"BinaryHeader",
     std::string("**\x18"
                 "A\x04\0\0\0\0",
                 9),
     std::string("**\x18"
                 "A\x04\0\0\0\0",
                 9)},
    {"AnotherFrame",
     "**\x18"
     "B04000000008906",
     "**\x18"
     "B04000000008906"},
    {"TextWithStars", "*** Welcome ***\r\n", "*** Welcome ***\r\n"},
    {"ABreakInside",
     "**\x18"
     "B000\r\n00000000000",
     "**\x18"
     "B000\r\n00000000000"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Detector : public ::testing::TestWithParam<Case> {};

TEST_P(Detector, FindsTheHeaderAndLetsTheRestGoInOrder) {
  const Case& c = GetParam();
  ZmodemStart detector;
  std::string released;
  ZmodemStart::Kind started = ZmodemStart::Kind::None;
  std::string header;
  for (char byte : c.bytes) {
    const ZmodemStart::Step step = detector.feed(static_cast<uint8_t>(byte));
    released += step.released;
    if (step.started != ZmodemStart::Kind::None) {
      EXPECT_EQ(started, ZmodemStart::Kind::None) << "two starts";
      started = step.started;
      header = detector.header();
    }
  }
  EXPECT_EQ(released, c.released);
  EXPECT_EQ(started, c.started);
  EXPECT_EQ(header, c.header);
  EXPECT_EQ(detector.holding(), !c.held.empty());
  EXPECT_EQ(detector.release(), c.held);
  EXPECT_FALSE(detector.holding());
}

INSTANTIATE_TEST_SUITE_P(Table, Detector, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After a start the detector begins afresh: the line end and XON that follow
// the header are text to it, and the next header starts again.
TEST(DetectorAfterAStart, BeginsAfresh) {
  ZmodemStart detector;
  std::string released;
  int starts = 0;
  for (char byte : kZrqinit + "\r\x8a\x11" + kZrqinit) {
    const ZmodemStart::Step step = detector.feed(static_cast<uint8_t>(byte));
    released += step.released;
    starts += step.started != ZmodemStart::Kind::None;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(released, "\r\x8a\x11");
}

}  // namespace
