// The two modes side by side: each sequence with the screen it leaves in
// faithful mode (what follows an ESC the emulator does not understand shows
// as text) and in quiet mode (a whole sequence read and, unless the emulator
// acts on it, dropped).
#include <string>
#include <vector>

#include "emulator_fixture.h"
#include "host/serial_line.h"
#include "tests/support/param_names.h"

namespace {
using namespace std::string_literals;
using Pair = std::pair<int, int>;

struct Screen {
  std::string row1;  // columns 1 to 20 of row 1, without the blanks that end it
  Pair cursor;       // column, row
  int attribute = 7;
};
struct Case {
  const char* name;
  std::string bytes;
  Screen faithful;
  Screen quiet;
};

const std::vector<Case> kCases = {
    // Private modes today's hosts send.
    {"cursor off and on", "a\x1b[?25lb\x1b[?25hc", {"a?25lb?25hc", {12, 1}}, {"abc", {4, 1}}},
    {"bracketed paste before a prompt", "\x1b[?2004h$ ", {"?2004h$", {9, 1}}, {"$", {3, 1}}},
    {"wrap mode", "\x1b[?7hx", {"?7hx", {5, 1}}, {"x", {2, 1}}},
    {"screen mode with =", "\x1b[=7hx", {"=7hx", {5, 1}}, {"x", {2, 1}}},
    {"secondary attributes with >", "\x1b[>0cx", {">0cx", {5, 1}}, {"x", {2, 1}}},
    // Unknown finals, intermediates and parameters of any length.
    {"an unknown final", "\x1b[5Xx", {"Xx", {3, 1}}, {"x", {2, 1}}},
    {"insert lines", "\x1b[2Lx", {"Lx", {3, 1}}, {"x", {2, 1}}},
    {"an intermediate byte", "\x1b[2 qx", {" qx", {4, 1}}, {"x", {2, 1}}},
    {"sub-parameters with :", "\x1b[38:5:1mx", {":5:1mx", {7, 1}}, {"x", {2, 1}}},
    {"a parameter too long to read", "\x1b[2000Hx", {"0Hx", {4, 1}}, {"x", {2, 1}}},
    {"a very long parameter",
     "\x1b[" + std::string(300, '9') + "mx",
     {std::string(20, '9'), {60, 4}},
     {"x", {2, 1}}},
    // Escape sequences without [.
    {"character set", "\x1b(Bx", {"(Bx", {4, 1}}, {"x", {2, 1}}},
    {"keypad mode", "\x1b=x\x1b>y", {"=x>y", {5, 1}}, {"xy", {3, 1}}},
    {"save cursor with ESC 7", "\x1b[3;5H\x1b"s + "7x", {"", {7, 3}}, {"", {6, 3}}},
    {"ESC and a letter", "\x1bxy", {"xy", {3, 1}}, {"y", {2, 1}}},
    {"ESC and a control", "\x1b\rz", {"z", {2, 1}}, {"z", {2, 1}}},
    {"two intermediates", "\x1b# 8x", {"# 8x", {5, 1}}, {"x", {2, 1}}},
    // Operating-system commands.
    {"window title ended by BEL",
     "\x1b]0;user@host: ~\x07$",
     {"]0;user@host: ~$", {17, 1}},
     {"$", {2, 1}}},
    {"window title ended by ESC \\", "\x1b]2;t\x1b\\x", {"]2;t\\x", {7, 1}}, {"x", {2, 1}}},
    {"a command cut by another sequence",
     "\x1b]0;t\x1b[1;31mx",
     {"]0;tx", {6, 1}, 0x0C},
     {"x", {2, 1}, 0x0C}},
    {"a command over its bound",
     "\x1b]" + std::string(4096, 'a') + "bc",
     {std::string(20, 'a'), {20, 25}},  // shown, and scrolled
     {"bc", {3, 1}}},
    // Sequences the emulator knows act the same in both modes.
    {"colours and position",
     "\x1b[1;33;44m\x1b[1;3Hx",
     {"  x", {4, 1}, 0x1E},
     {"  x", {4, 1}, 0x1E}},
    {"a control ends a sequence", "ab\x1b[1\rx", {"xb", {2, 1}}, {"xb", {2, 1}}},
    {"a control ends a private sequence", "ab\x1b[?1\rx", {"xb?1", {2, 1}}, {"xb", {2, 1}}},
    {"a second ESC starts anew", "\x1b\x1b[2Cx", {"  x", {4, 1}}, {"  x", {4, 1}}},
    {"a private sequence then a known one",
     "\x1b[?25l\x1b[2Cx",
     {"?25l  x", {8, 1}},
     {"  x", {4, 1}}},
};

// Device control strings (ESC P), application program commands (ESC _),
// privacy messages (ESC ^) and start-of-string (ESC X): quiet mode reads each
// to its string terminator ESC \ and drops it whole.
const std::vector<Case> kStringCases = {
    {"status request", "A\x1bP1$r0m\x1b\\B", {"AP1$r0m\\B", {10, 1}}, {"AB", {3, 1}}},
    {"application command", "\x1b_Ga=q;AAAA\x1b\\x", {"_Ga=q;AAAA\\x", {13, 1}}, {"x", {2, 1}}},
    {"privacy message", "\x1b^note\x1b\\x", {"^note\\x", {8, 1}}, {"x", {2, 1}}},
    {"start of string", "\x1bXtext\x1b\\x", {"Xtext\\x", {8, 1}}, {"x", {2, 1}}},
    {"controls are part of the string",
     "\x1bPq#0\r\n#1\a;\x1b\\x",
     {"Pq#0", {6, 2}},
     {"x", {2, 1}}},
    {"a string cut by another sequence",
     "\x1bPq\x1b[1;31mx",
     {"Pqx", {4, 1}, 0x0C},
     {"x", {2, 1}, 0x0C}},
    {"a second ESC inside a string starts anew",
     "\x1b_a\x1b\x1b[2Cx",
     {"_a  x", {6, 1}},
     {"  x", {4, 1}}},
    {"a string of exactly its bound",
     "\x1bP" + std::string(4096, 'a') + "\x1b\\x",
     {std::string(20, 'a'), {20, 25}},
     {"x", {2, 1}}},
    {"a string over its bound",
     "\x1bP" + std::string(4096, 'a') + "bc",
     {std::string(20, 'a'), {20, 25}},
     {"bc", {3, 1}}},
    {"eight-bit bytes stay glyphs", "\x90q\x9cx", {"\x90q\x9cx", {5, 1}}, {"\x90q\x9cx", {5, 1}}},
};

// Fed whole (split 0), or in two texts cut before byte `split`.
Screen drawn(const Case& c, bool quiet, bool byteByByte, size_t split = 0) {
  Sim::reset();
  DisplayEmulator::init();
  DisplayEmulator::setQuietMode(quiet);
  if (byteByByte) {
    for (const char b : c.bytes) DisplayEmulator::putChar(static_cast<uint8_t>(b));
  } else {
    DisplayEmulator::putString(c.bytes.substr(0, split));
    DisplayEmulator::putString(c.bytes.substr(split));
  }
  std::string row1 = Sim::rowText(0, 1, 1, 20);
  row1.erase(row1.find_last_not_of(' ') + 1);
  const auto& s = DisplayEmulator::screen();
  return {row1, {s.cursorCol, s.cursorRow}, s.attribute};
}

class QuietModeCase : public EmulatorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(QuietModeCase, LeavesItsScreenInEachMode) {
  const Case& c = GetParam();
  for (const bool byteByByte : {false, true}) {
    const Screen faithful = drawn(c, false, byteByByte);
    EXPECT_EQ(faithful.row1, c.faithful.row1) << "faithful";
    EXPECT_EQ(faithful.cursor, c.faithful.cursor) << "faithful";
    EXPECT_EQ(faithful.attribute, c.faithful.attribute) << "faithful";
    const Screen quiet = drawn(c, true, byteByByte);
    EXPECT_EQ(quiet.row1, c.quiet.row1) << "quiet";
    EXPECT_EQ(quiet.cursor, c.quiet.cursor) << "quiet";
    EXPECT_EQ(quiet.attribute, c.quiet.attribute) << "quiet";
    EXPECT_TRUE(idle());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, QuietModeCase, ::testing::ValuesIn(kCases), ParamNames::FromName());

class ControlStringCase : public EmulatorTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ControlStringCase, LeavesItsScreenInEachModeHoweverItIsCut) {
  const Case& c = GetParam();
  for (const bool quiet : {false, true}) {
    const Screen& expected = quiet ? c.quiet : c.faithful;
    const auto same = [&](const Screen& got, const std::string& how) {
      EXPECT_EQ(got.row1, expected.row1) << how;
      EXPECT_EQ(got.cursor, expected.cursor) << how;
      EXPECT_EQ(got.attribute, expected.attribute) << how;
    };
    const char* mode = quiet ? "quiet" : "faithful";
    same(drawn(c, quiet, false), std::string(mode) + ", whole");
    same(drawn(c, quiet, true), std::string(mode) + ", byte by byte");
    for (size_t k = 1; k < c.bytes.size(); ++k)
      same(drawn(c, quiet, false, k), std::string(mode) + ", split at " + std::to_string(k));
    EXPECT_TRUE(idle());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ControlStringCase, ::testing::ValuesIn(kStringCases),
                         ParamNames::FromName());

// A bell inside a string is part of it: quiet mode sounds nothing for it.
TEST_F(EmulatorTest, QuietModeSoundsNoBellInsideAString) {
  for (const bool quiet : {false, true}) {
    fresh();
    DisplayEmulator::setQuietMode(quiet);
    feed("\x1bPa\ab\x1b\\");
    EXPECT_EQ(Sim::tones().size(), quiet ? 0u : 1u) << quiet;
  }
}

// Music, the cursor report and the line's other sequences keep working.
TEST_F(EmulatorTest, QuietModeKeepsMusicAndTheCursorReport) {
  for (const bool quiet : {false, true}) {
    fresh();
    DisplayEmulator::setQuietMode(quiet);
    DisplayEmulator::setMusicEnabled(true);
    feed(
        "\x1b[MFT120L8CDE\x0e"
        "a");
    ASSERT_EQ(Sim::tunes().size(), 1u) << quiet;
    EXPECT_EQ(Sim::tunes()[0].tune, "T120L8CDE");
    EXPECT_EQ(text(1, 1, 2), "a ");
    SerialLine::open("com1:2400,N,8,1");
    feed("\x1b[6n");
    EXPECT_EQ(Sim::sentText(), "\x1b[01;02R") << quiet;
    SerialLine::close();
  }
}

// The mode is the run's choice: a new start of the emulator keeps it.
TEST_F(EmulatorTest, QuietModeOutlivesInit) {
  DisplayEmulator::setQuietMode(true);
  DisplayEmulator::init();
  feed("\x1b[?25lx");
  EXPECT_EQ(text(1, 1, 2), "x ");
  DisplayEmulator::setQuietMode(false);
  feed("\x1b]0;");
  EXPECT_EQ(text(1, 1, 4), "x]0;");
}

// Switching modes inside a sequence only quiet mode reads leaves no state
// faithful mode cannot read.
TEST_F(EmulatorTest, LeavingQuietModeEndsItsSequences) {
  for (const char* open : {"\x1b]0;title", "\x1b(", "\x1b]0;t\x1b", "\x1bPq", "\x1b_a\x1b"}) {
    fresh();
    DisplayEmulator::setQuietMode(true);
    feed(open);
    DisplayEmulator::setQuietMode(false);
    feed("x");
    EXPECT_EQ(text(1, 1, 2), "x ") << open + 1;
    EXPECT_TRUE(idle());
  }
}

TEST(QuietModeNames, FaithfulAndQuietOnly) {
  EXPECT_EQ(DisplayEmulator::quietModeNamed("quiet"), true);
  EXPECT_EQ(DisplayEmulator::quietModeNamed("faithful"), false);
  for (const char* other : {"", "Quiet", "loud", "quiet "})
    EXPECT_EQ(DisplayEmulator::quietModeNamed(other), std::nullopt) << other;
}

}  // namespace
