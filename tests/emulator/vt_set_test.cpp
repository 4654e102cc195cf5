// The Vt set in the window the terminal gives the host's page, rows 2 to 25:
// each sequence with the rows, cursor and attribute it leaves, fed whole,
// byte by byte and cut in two at every byte. Rows and columns are the
// host's, counted from the window's top-left.
#include <string>
#include <vector>

#include "emulator/display_emulator.h"
#include "emulator/scrollback.h"
#include "emulator_fixture.h"
#include "host/serial_line.h"
#include "tests/support/param_names.h"

namespace {
using namespace std::string_literals;
using Pair = std::pair<int, int>;
using DisplayEmulator::SequenceSet;

// The window runs from this row to row 25, so the host has 24 rows and a screen row is the host's
// row plus 1.
constexpr int kHostTop = 2;  // the host's row 1 on the screen

// What a case expects. Rows beyond the listed ones are not looked at, so an empty list checks only
// the cursor and the attribute; a row that must be blank has to be listed as an empty string.
struct Screen {
  std::vector<std::string> rows;  // the host's first rows, without the blanks that end them
  Pair cursor;                    // column, row on the host's page
  // Light grey on black, the attribute after init, so a case that ends without a colour can leave
  // it out.
  int attribute = 7;
};
struct Case {
  const char* name;
  // A std::string, because one case holds a NUL byte in the middle; its literal needs the s suffix
  // to keep the full length.
  std::string bytes;
  Screen screen;
};

// Must stand above kCases: objects in one file are initialised in order, and the table copies this
// string while it is built.
const std::string x80(80, 'x');

// Expected cursors are column first although CUP takes the row first: after "\x1b[1;2H" and an
// erase the pair is {2, 1}. An 80th character leaves the cursor at {80, 1}, and only the next one
// wraps, to {2, 2}. Attributes hold the background in the high nibble: 31;44 gives 0x14, and
// reverse swaps it to 0x41. Where a literal is broken off after \x1b, the next character is a
// hexadecimal digit that the escape would otherwise swallow.
const std::vector<Case> kCases = {
    // Erasing: ED and EL with their parameters; the cursor stays.
    {"ED 0 from the cursor on", "abc\r\ndef\x1b[1;2H\x1b[0J", {{"a", ""}, {2, 1}}},
    {"ED 1 up to the cursor", "abc\r\ndef\x1b[2;2H\x1b[1J", {{"", "  f"}, {2, 2}}},
    {"ED 2 keeps the cursor", "abc\x1b[2J", {{""}, {4, 1}}},
    {"EL 0", "abcdef\x1b[1;3H\x1b[K", {{"ab"}, {3, 1}}},
    {"EL 1", "abcdef\x1b[1;3H\x1b[1K", {{"   def"}, {3, 1}}},
    {"EL 2", "abcdef\x1b[1;3H\x1b[2K", {{""}, {3, 1}}},
    {"erasing takes the background", "\x1b[44mab\x1b[1K", {{""}, {3, 1}, 0x17}},
    // Editing within the line.
    {"ICH", "abcdef\x1b[1;2H\x1b[2@", {{"a  bcdef"}, {2, 1}}},
    {"ICH as readline sends it", "ac\x1b[D\x1b[1@b", {{"abc"}, {3, 1}}},
    {"DCH", "abcdef\x1b[1;2H\x1b[2P", {{"adef"}, {2, 1}}},
    {"ECH", "abcdef\x1b[1;2H\x1b[2X", {{"a  def"}, {2, 1}}},
    {"insert mode", "abc\x1b[1;2H\x1b[4hX\x1b[4lY", {{"aXYc"}, {4, 1}}},
    {"REP", "a\x1b[3b", {{"aaaa"}, {5, 1}}},
    // Moving.
    {"CHA", "abc\x1b[10Gx", {{"abc      x"}, {11, 1}}},
    {"HPA", "abc\x1b[10`x", {{"abc      x"}, {11, 1}}},
    {"VPA", "ab\x1b[3dx", {{"ab", "", "  x"}, {4, 3}}},
    {"CNL", "\x1b[1;5H\x1b[2Ex", {{"", "", "x"}, {2, 3}}},
    {"CPL", "\x1b[3;5H\x1b[2Fx", {{"x"}, {2, 1}}},
    {"CUP from the host's page", "\x1b[2;3Hx", {{"", "  x"}, {4, 2}}},
    {"CUP with a missing row", "\x1b[;5Hx", {{"    x"}, {6, 1}}},
    {"CUP past the page stops at its edge", "\x1b[99;99H", {{}, {80, 24}}},
    {"ESC 7 and ESC 8",
     "\x1b[3;4H\x1b"
     "7\x1b[1;1H\x1b"
     "8x",
     {{"", "", "   x"}, {5, 3}}},
    {"CSI s and CSI u", "\x1b[3;4H\x1b[s\x1b[H\x1b[ux", {{"", "", "   x"}, {5, 3}}},
    {"an ESC ( cut short leaves ESC 7 its meaning",
     "\x1b[3;4H\x1b(\r\x1b"
     "7\x1b[H\x1b"
     "8x",
     {{"", "", "x"}, {2, 3}}},
    {"ESC 8 restores the colours",
     "\x1b[31m\x1b"
     "7\x1b[0m\x1b"
     "8",
     {{}, {1, 1}, 0x04}},
    {"NEL",
     "ab\x1b"
     "Ec",
     {{"ab", "c"}, {2, 2}}},
    {"BS stops at the left edge", "\b\bx", {{"x"}, {2, 1}}},
    // Tab stops: every 8, set and cleared.
    {"tab", "\tx", {{"        x"}, {10, 1}}},
    {"tab to the last column", "\x1b[79G\t\tx", {{std::string(79, ' ') + "x"}, {80, 1}}},
    {"TBC clears every stop", "\x1b[3g\tx", {{std::string(79, ' ') + "x"}, {80, 1}}},
    {"HTS sets one", "\x1b[3g\x1b[5G\x1bH\r\tx", {{"    x"}, {6, 1}}},
    {"back tab", "\x1b[20G\x1b[Zx", {{"                x"}, {18, 1}}},
    // The last column: xterm's pending wrap, and autowrap off.
    {"the last column waits", x80, {{x80, ""}, {80, 1}}},
    {"the next character wraps", x80 + "y", {{x80, "y"}, {2, 2}}},
    {"a carriage return cancels the wrap", x80 + "\ry", {{"y" + x80.substr(1), ""}, {2, 1}}},
    {"autowrap off overwrites the last column",
     "\x1b[?7l" + std::string(79, 'a') + "bcd",
     {{std::string(79, 'a') + "d", ""}, {80, 1}}},
    // Scroll regions.
    {"a line feed scrolls the region only",
     "top\x1b[2;3r\x1b[2;1Hone\r\ntwo\r\nthree",
     {{"top", "two", "three", ""}, {6, 3}}},
    {"DECSTBM homes the cursor", "\x1b[3;3H\x1b[2;5r", {{}, {1, 1}}},
    {"RI at the region's top",
     "\x1b[2;4r\x1b[2;1Hb\x1b[3;1Hc\x1b[2;1H\x1bM",
     {{"", "", "b", "c", ""}, {1, 2}}},
    {"IND at the region's bottom",
     "\x1b[1;2r\x1b[2;1Hx\x1b"
     "D",
     {{"x", ""}, {2, 2}}},
    {"below the region a line feed stops at the page's end",
     "\x1b[1;2r\x1b[24;1Hx\n\ny",
     {{}, {3, 24}}},
    {"SU and SD", "a\r\nb\r\nc\x1b[2S", {{"c", ""}, {2, 3}}},
    {"SD", "a\r\nb\x1b[T", {{"", "a", "b"}, {2, 2}}},
    {"IL", "a\r\nb\r\nc\x1b[2;1H\x1b[L", {{"a", "", "b", "c"}, {1, 2}}},
    {"ESC [ M deletes a line", "a\r\nb\r\nc\x1b[1;5H\x1b[M", {{"b", "c", ""}, {5, 1}}},
    {"IL inside a region",
     "\x1b[1;2r\x1b[1;1Ha\r\nb\r\x1b[3;1Hc\x1b[1;1H\x1b[L",
     {{"", "a", "c"}, {1, 1}}},
    {"origin mode", "\x1b[3;5r\x1b[?6h\x1b[1;1Hx\x1b[9;1Hy", {{"", "", "x", "", "y"}, {2, 5}}},
    // The alternate screen: the main one comes back whole.
    {"?1049", "main\x1b[?1049halt\x1b[2;2Hx\x1b[?1049l", {{"main", ""}, {5, 1}}},
    {"?1049 clears the alternate screen", "main\x1b[?1049hx", {{"    x"}, {6, 1}}},
    {"?1047", "main\x1b[?1047halt\x1b[?1047l", {{"main"}, {8, 1}}},
    {"?47", "main\x1b[?47h\x1b[2Jalt\x1b[?47l", {{"main"}, {8, 1}}},
    // The DEC line drawing set.
    {"ESC ( 0 and ESC ( B", "\x1b(0lqkx\x1b(Bq", {{"\xDA\xC4\xBF\xB3q"}, {6, 1}}},
    {"SO and SI", "\x1b)0\x0eqa\x0fq", {{"\xC4\xB1q"}, {4, 1}}},
    {"the line drawing set's letters",
     "\x1b(0jmtuvwn~`",
     {{"\xD9\xC0\xC3\xB4\xC1\xC2\xC5\xFA\x04"}, {10, 1}}},
    // Renditions.
    {"bold and a colour", "\x1b[1;31m", {{}, {1, 1}, 0x0C}},
    {"22 ends bold", "\x1b[1;31;22m", {{}, {1, 1}, 0x04}},
    {"reverse and 27", "\x1b[31;44;7m", {{}, {1, 1}, 0x41}},
    {"27 ends reverse", "\x1b[31;44;7;27m", {{}, {1, 1}, 0x14}},
    {"blink and 25", "\x1b[5m", {{}, {1, 1}, 0x87}},
    {"25 ends blink", "\x1b[5;25m", {{}, {1, 1}, 0x07}},
    {"39 and 49", "\x1b[31;44m\x1b[39;49m", {{}, {1, 1}, 0x07}},
    {"faint, italic and underline show nothing", "\x1b[2;3;4m\x1b[23;24m", {{}, {1, 1}, 0x07}},
    {"bright foreground", "\x1b[91m", {{}, {1, 1}, 0x0C}},
    {"bright background as its dim form", "\x1b[101m", {{}, {1, 1}, 0x47}},
    {"256 colours", "\x1b[38;5;196m", {{}, {1, 1}, 0x04}},
    {"256-colour grey", "\x1b[38;5;240m", {{}, {1, 1}, 0x08}},
    {"256-colour background", "\x1b[48;5;21m", {{}, {1, 1}, 0x17}},
    {"direct colour", "\x1b[38;2;0;0;170m", {{}, {1, 1}, 0x01}},
    {"direct colour then more", "\x1b[38;2;255;255;0;44m", {{}, {1, 1}, 0x1E}},
    {"a private m is not a rendition", "\x1b[>4;1m\x1b[?1m", {{}, {1, 1}, 0x07}},
    // Text: UTF-8 to CP437.
    {"a letter CP437 has", "\xC3\xA9", {{"\x82"}, {2, 1}}},
    {"a line", "\xE2\x94\x80\xE2\x95\xAD", {{"\xC4\xDA"}, {3, 1}}},
    {"a letter CP437 lacks as its base", "\xC4\x9B", {{"e"}, {2, 1}}},
    {"none alike", "\xE2\x82\xBF", {{"?"}, {2, 1}}},
    {"a double-width character",
     "\xE4\xB8\xAD"
     "x",
     {{"? x"}, {4, 1}}},
    {"a double-width character at the last column wraps",
     "\x1b[80G\xE4\xB8\xAD",
     {{"", "?"}, {3, 2}}},
    {"a combining mark takes no cell", "e\xCC\x81x", {{"ex"}, {3, 1}}},
    {"a lone lead byte is CP437",
     "\xC3"
     "a",
     {{"\xC3"
       "a"},
      {3, 1}}},
    {"a lone tail byte is CP437", "\x82x", {{"\x82x"}, {3, 1}}},
    {"an overlong form is CP437", "\xC0\x80", {{"\xC0\x80"}, {3, 1}}},
    {"an overlong three-byte form is CP437", "\xE0\x80\x80", {{"\xE0\x80\x80"}, {4, 1}}},
    {"a surrogate is CP437", "\xED\xA0\x80", {{"\xED\xA0\x80"}, {4, 1}}},
    {"a character cut by ESC", "\xE2\x94\x1b[Cx", {{"\xE2\x94 x"}, {5, 1}}},
    {"controls and DEL are dropped",
     "a\x01\x7f"
     "b\0c"s,
     {{"abc"}, {4, 1}}},
    // Read and dropped.
    {"bracketed paste and mouse modes", "\x1b[?2004h\x1b[?1000;1006hx\x1b[?2004l", {{"x"}, {2, 1}}},
    {"window title", "\x1b]0;user@host\x07$ ", {{"$"}, {3, 1}}},
    {"keypad modes", "\x1b=\x1b>x", {{"x"}, {2, 1}}},
    {"cursor style", "\x1b[2 qx", {{"x"}, {2, 1}}},
    {"a control inside a sequence acts", "ab\x1b[1\r;3Hx", {{"abx"}, {4, 1}}},
    {"CAN ends a sequence", "\x1b[1\x18x", {{"x"}, {2, 1}}},
    {"ESC c resets",
     "\x1b[31mab\x1b[2;3r\x1b"
     "c",
     {{""}, {1, 1}, 0x07}},
    {"soft reset", "\x1b[31m\x1b[?7l\x1b[!p" + x80 + "y", {{x80, "y"}, {2, 2}, 0x07}},
};

// Runs before every replay, not once per test, so that nothing from the previous replay is left on
// the screen or in the parser. init goes back to the whole screen, so the host's window has to be
// set after it.
void startVt() {
  Sim::reset();
  DisplayEmulator::init();
  DisplayEmulator::setSequenceSet(SequenceSet::Vt);
  DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, kHostTop, 80, 25);
}

// Fed whole (split 0), or in two texts cut before byte `split`.
Screen drawn(const Case& c, bool byteByByte, size_t split = 0) {
  startVt();
  if (byteByByte) {
    // char may be signed; the cast keeps the UTF-8 and CP437 bytes above 0x7F in the range 128 to
    // 255.
    for (const char b : c.bytes) DisplayEmulator::putChar(static_cast<uint8_t>(b));
  } else {
    // With split 0 the first text is empty and the second is the whole.
    DisplayEmulator::putString(c.bytes.substr(0, split));
    DisplayEmulator::putString(c.bytes.substr(split));
  }
  Screen got;
  // Takes as many rows as the case lists, because the two vectors are compared whole and a
  // different length would fail.
  for (size_t i = 0; i < c.screen.rows.size(); ++i) {
    std::string row = Sim::rowText(0, kHostTop + static_cast<int>(i));
    // On a blank row find_last_not_of returns npos, and npos + 1 is 0, so the erase empties the
    // string.
    row.erase(row.find_last_not_of(' ') + 1);
    got.rows.push_back(row);
  }
  const auto& s = DisplayEmulator::screen();
  // Screen row 2 becomes host row 1. The column needs no change because the window starts at
  // column 1.
  got.cursor = {s.cursorCol, s.cursorRow - kHostTop + 1};
  got.attribute = s.attribute;
  return got;
}

class VtCase : public EmulatorTest, public ::testing::WithParamInterface<Case> {};

// A case of n bytes is replayed n + 1 times: whole, byte by byte and with n - 1 cuts. A cut inside
// a sequence or a character, such as after the 0xC3 of "\xC3\xA9", shows that the unfinished half
// survives the end of one putString call and is completed by the next.
TEST_P(VtCase, LeavesItsScreenHoweverItIsCut) {
  const Case& c = GetParam();
  const auto same = [&](const Screen& got, const std::string& how) {
    EXPECT_EQ(got.rows, c.screen.rows) << how;
    EXPECT_EQ(got.cursor, c.screen.cursor) << how;
    EXPECT_EQ(got.attribute, c.screen.attribute) << how;
  };
  same(drawn(c, false), "whole");
  same(drawn(c, true), "byte by byte");
  for (size_t k = 1; k < c.bytes.size(); ++k)
    same(drawn(c, false, k), "split at " + std::to_string(k));
  // Asked once, after the last replay: no half-read sequence may be left waiting.
  EXPECT_TRUE(idle());
  // The status line above the host's page is never touched.
  EXPECT_EQ(Sim::rowText(0, 1), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Table, VtCase, ::testing::ValuesIn(kCases), ParamNames::FromName());

// Holds the checks a table entry cannot express: replies on the line, modes that other code asks
// for, the scrollback and the row outside the host's page.
class VtSetTest : public EmulatorTest {
 protected:
  void SetUp() override {
    startVt();
    SerialLine::open("com1:2400,N,8,1");
  }
  void TearDown() override { SerialLine::close(); }
};

// What the host asks is answered on the line, in the host's coordinates.
TEST_F(VtSetTest, AnswersDeviceAttributesAndTheCursorReportFromTheHostsPage) {
  feed("\x1b[c");
  EXPECT_EQ(Sim::sentText(), "\x1b[?1;2c");
  // This is row 4 of the screen, but the report gives the host's row 3, with both numbers padded
  // to two digits. sentText keeps the earlier replies, so the expected text grows from step to
  // step.
  feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(Sim::sentText(), "\x1b[?1;2c\x1b[03;07R");
  // Only the status request gets a reply, ESC [ 0 n; the requests marked with > and ? are read and
  // add nothing.
  feed("\x1b[5n\x1b[>c\x1b[?6n");
  EXPECT_EQ(Sim::sentText(), "\x1b[?1;2c\x1b[03;07R\x1b[0n");
}

TEST_F(VtSetTest, ApplicationCursorKeysFollowTheHost) {
  EXPECT_FALSE(DisplayEmulator::applicationCursorKeys());
  feed("\x1b[?1h");
  EXPECT_TRUE(DisplayEmulator::applicationCursorKeys());
  feed("\x1b[?1l");
  EXPECT_FALSE(DisplayEmulator::applicationCursorKeys());
  // Left switched on, to show that changing the sequence set ends the mode without the host's own
  // ?1l.
  feed("\x1b[?1h");
  DisplayEmulator::setSequenceSet(SequenceSet::Quiet);
  EXPECT_FALSE(DisplayEmulator::applicationCursorKeys());
}

TEST_F(VtSetTest, TheCursorIsShownWhereTheEmulatorsStandsUnlessTheHostHidesIt) {
  feed("\x1b[3;7H");
  EXPECT_TRUE(DisplayEmulator::cursorWanted());
  // The pair is row, column here, the other way round from Screen::cursor: host row 3 is screen
  // row 4.
  EXPECT_EQ(Video::shownCursor(), std::make_pair(kHostTop + 2, 7));
  feed("ab");
  EXPECT_EQ(Video::shownCursor(), std::make_pair(kHostTop + 2, 9));
  // Hiding must not lose the position: once shown again the cursor is still at column 9.
  feed("\x1b[?25l");
  EXPECT_FALSE(DisplayEmulator::cursorWanted());
  EXPECT_EQ(Video::shownCursor(), std::nullopt);
  feed("\x1b[?25h");
  EXPECT_EQ(Video::shownCursor(), std::make_pair(kHostTop + 2, 9));
  // While another page is shown (a menu), not there.
  Video::setShownPage(2);
  EXPECT_EQ(Video::shownCursor(), std::nullopt);
  Video::setShownPage(0);
  // The PC sets keep the cursor hidden, as the program always did.
  DisplayEmulator::setSequenceSet(SequenceSet::Faithful);
  EXPECT_EQ(Video::shownCursor(), std::nullopt);
}

// Everything the host does stays inside its page: the status line's row
// keeps what it shows through clears, scrolls and the alternate screen.
TEST_F(VtSetTest, TheRowAboveTheHostsPageIsNeverWritten) {
  // The fill covers row 1 as well, so a clear or scroll that reached one row too high would
  // replace its S characters.
  fillPage('S');
  // Clears, inserts and deletes lines, scrolls both ways, erases up to the cursor and makes a
  // round trip to the alternate screen.
  feed("\x1b[2J\x1b[H\x1b[L\x1b[M\x1bM\x1b[3S\x1b[2T\x1b[1J\x1b[?1049h\x1b[2J\x1b[?1049l");
  // Thirty line feeds are more than the 24 rows take, so the page has to scroll.
  for (int i = 0; i < 30; ++i) feed("line\r\n");
  // A reverse index at the region's top and a move far above the page both press against the upper
  // edge. The full reset comes last because it blanks the page too, and must do so without
  // reaching the status line.
  feed(
      "\x1b[1;5r\x1b[H\x1bM\x1b[99A\x1b[H\x1b"
      "c");
  EXPECT_EQ(text(1, 1, 80), std::string(80, 'S'));
}

// Lines that scroll off the whole page go to the scrollback; a region's and
// the alternate screen's do not.
TEST_F(VtSetTest, OnlyTheMainPagesScrollKeepsLines) {
  Scrollback ring;
  ring.setCapacity(10);
  // No rows are covered: the window already leaves the status line out, so the first row to go is
  // the host's row 1.
  DisplayEmulator::keepScrolledLines(&ring, 0);
  // The line feed on row 24 scrolls the whole page once and pushes "one" into the ring.
  feed("one\r\n\x1b[24;1H\n");
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ring.line(0)), 1), "o");
  // Two line feeds scroll a five-row region, and two more scroll the alternate screen. The ESC [ r
  // between them restores the full-page region, so the second pair is kept out because of the
  // alternate screen and not because of the region.
  feed("\x1b[1;5r\x1b[5;1H\n\n\x1b[r\x1b[?1049h\x1b[24;1H\n\n\x1b[?1049l");
  EXPECT_EQ(ring.size(), 1u);
}

// The answer of drawsOnly depends on where the parser stands, so the same question is put first
// outside a sequence and then inside an open one.
TEST_F(VtSetTest, ABellSoundsAndItsByteIsNotDrawsOnly) {
  EXPECT_TRUE(DisplayEmulator::drawsOnly('a'));
  EXPECT_FALSE(DisplayEmulator::drawsOnly(7));
  // Inside the open sequence a digit is just a parameter. The finals c and n are requests that
  // send a reply, so they do more than draw, while J and M change the page alone.
  feed("\x1b[");
  EXPECT_TRUE(DisplayEmulator::drawsOnly('5'));
  EXPECT_FALSE(DisplayEmulator::drawsOnly('c'));
  EXPECT_FALSE(DisplayEmulator::drawsOnly('n'));
  EXPECT_TRUE(DisplayEmulator::drawsOnly('J'));
  EXPECT_TRUE(DisplayEmulator::drawsOnly('M'));  // delete lines, not a tune
  // The M ends the sequence opened above and deletes a line; the bell after it is the one sound
  // expected.
  feed("M\a");
  EXPECT_EQ(Sim::tones().size(), 1u);
  EXPECT_TRUE(Sim::tunes().empty());
}

// The Bbs set: iCE colours and the cursor through the video's switches,
// music and the PC's text as in the quiet set.
class BbsSetTest : public EmulatorTest {
 protected:
  // No serial line is opened here; the cursor report test, which needs one, opens and closes its
  // own.
  void SetUp() override {
    Sim::reset();
    DisplayEmulator::init();
    DisplayEmulator::setSequenceSet(SequenceSet::Bbs);
    DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, kHostTop, 80, 25);
    DisplayEmulator::setMusicEnabled(true);
  }
};

TEST_F(BbsSetTest, IceColoursSwitchTheBlinkBitToBrightBackgrounds) {
  EXPECT_TRUE(Video::blinkEnabled());
  feed("\x1b[?33h");
  EXPECT_FALSE(Video::blinkEnabled());
  feed("\x1b[5;44mx");
  // Blink gives 0x80, the blue background 0x10 and the foreground 7. The stored byte still carries
  // the blink bit; the video's switch decides whether it shows as blinking or as a bright
  // background.
  EXPECT_EQ(attr(kHostTop, 1), 0x97);
  feed("\x1b[?33l");
  EXPECT_TRUE(Video::blinkEnabled());
  // Switched on again and left so, to show that a change of set restores blinking without the
  // host's ?33l.
  feed("\x1b[?33h");
  DisplayEmulator::setSequenceSet(SequenceSet::Faithful);
  EXPECT_TRUE(Video::blinkEnabled());
}

TEST_F(BbsSetTest, TheCursorIsShownOrHidden) {
  EXPECT_TRUE(Video::cursorShown());
  feed("\x1b[?25l");
  EXPECT_FALSE(Video::cursorShown());
  feed("\x1b[?25h");
  EXPECT_TRUE(Video::cursorShown());
}

TEST_F(BbsSetTest, KeepsMusicThePcsTextAndDropsOtherPrivateModes) {
  // The tune runs from after the MF to the 0x0E. The alternate screen and autowrap modes are
  // dropped, and in ESC [ 1?33h the question mark comes after a digit, so it must not count as the
  // private mode 33. The last M opens music even after a parameter, where the Vt set would delete
  // lines, and this leaves the parser in the music introducer.
  feed("\x1b[MFT120L8CDE\x0e\x1b[?1049h\x1b[?7l\xC3\xA9\x1b[1?33hx\x1b[2M");
  ASSERT_EQ(Sim::tunes().size(), 1u);
  EXPECT_EQ(Sim::tunes()[0].tune, "T120L8CDE");
  // The two UTF-8 bytes stay two CP437 cells, unlike in the Vt set, and the blank after x shows
  // that the dropped sequences drew nothing.
  EXPECT_EQ(text(kHostTop, 1, 4), "\xC3\xA9x ");
  EXPECT_TRUE(Video::blinkEnabled());
  EXPECT_EQ(DisplayEmulator::parserState(), DisplayEmulator::ParserState::MusicIntroducer);
}

TEST_F(BbsSetTest, TheCursorReportCountsFromTheHostsPage) {
  SerialLine::open("com1:2400,N,8,1");
  // The host's home is row 2 of the screen, yet the report must say row 1.
  feed("\x1b[1;1H\x1b[6n");
  EXPECT_EQ(Sim::sentText(), "\x1b[01;01R");
  SerialLine::close();
}

}  // namespace
