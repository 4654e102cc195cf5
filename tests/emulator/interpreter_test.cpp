// The escape-sequence interpreter as a table of cases: bytes in, cursor,
// attribute and cells out. Every case is also fed a byte at a time and split
// in two at every point, and must end exactly the same.
#include <string>
#include <vector>

#include "emulator_fixture.h"
#include "runtime/console.h"
#include "tests/support/param_names.h"

namespace {

using Pair = std::pair<int, int>;
using namespace std::string_literals;

// Row and column are screen positions counted from 1, even for a case in a window. The check reads
// as many columns as `text` has characters, so blanks at its end count: "0H " also demands an
// empty column 3.
struct RowCheck {
  int row, from;
  std::string text;
};
// `attr` is the whole attribute byte: background and blink in the high four bits, foreground and
// bright in the low four. 0x17 is therefore white on blue.
struct AttrCheck {
  int row, col, attr;
};
// What goes in and what must stand at the end. Beware of the order: the expected cursor is column
// then row, while the two check types and the escape sequences themselves put the row first.
struct Case {
  const char* name;
  std::string bytes;
  int col, row;
  int attribute = 7;
  std::vector<RowCheck> rows = {};
  std::vector<AttrCheck> attrs = {};
  bool inWindow = false;  // window 10,5 to 40,20 instead of the whole screen
  // Quiet mode drops a sequence of the case that faithful mode shows as text.
  bool quietDiffers = false;
};

// Some results need tracing. After ten parameters the digits run on in one number: 20;5 makes 205
// and passes, but 20;50 would make 2050, so its last 0 abandons the sequence and "0H" is drawn.
// Window cases expect screen positions: in the window at 10,5, row 3 and column 4 give column
// 10+4-1 = 13 and row 5+3-1 = 7. Reverse swaps the colours but leaves bright in place, so 0x1E
// becomes 0x69.
const std::vector<Case> kCases = {
    // Cursor position, counted from the window's top-left and clamped.
    {"cup", "\x1b[5;10H", 10, 5},
    {"cup with f", "\x1b[7;3f", 3, 7},
    {"cup without parameters homes", "\x1b[10;30H\x1b[H", 1, 1},
    {"cup zeros count as one", "\x1b[10;30H\x1b[0;0H", 1, 1},
    {"empty first parameter is not stored", "\x1b[;5H", 1, 5},
    {"cup clamps to the window", "\x1b[99;99H", 80, 25},
    {"1989 is the largest parameter", "\x1b[1989H", 1, 25},
    {"a digit after 200 abandons the sequence",
     "\x1b[2000H",
     3,
     1,
     7,
     {{1, 1, "0H "}},
     {},
     false,
     true},
    {"parameters past ten are never stored", "\x1b[1;2;3;4;5;6;7;8;9;10;20;5H", 2, 1},
    {"digits past ten parameters accumulate",
     "\x1b[1;2;3;4;5;6;7;8;9;10;20;50H",
     3,
     1,
     7,
     {{1, 1, "0H"}},
     {},
     false,
     true},
    // Relative moves.
    {"up", "\x1b[10;10H\x1b[3A", 10, 7},
    {"up by default and by zero", "\x1b[10;10H\x1b[A\x1b[0A", 10, 8},
    {"up stops at the top", "\x1b[10;10H\x1b[99A", 10, 1},
    {"down stops at the bottom", "\x1b[10;10H\x1b[99B", 10, 25},
    {"forward", "\x1b[5C", 6, 1},
    {"forward stops at the right", "\x1b[99C", 80, 1},
    {"back", "\x1b[10;10H\x1b[4D", 6, 10},
    {"back stops at the left", "\x1b[10;10H\x1b[99D", 1, 10},
    // Saved cursor.
    {"save and restore", "\x1b[5;5H\x1b[s\x1b[20;20H\x1b[u", 5, 5},
    {"restore without save goes to the window's corner", "\x1b[10;10H\x1b[u", 1, 1},
    {"save ignores its parameters", "\x1b[3;4H\x1b[9;9s\x1b[H\x1b[u", 4, 3},
    // Tab stops every 8 columns counted from column 1.
    {"tab from 1", "\t", 8, 1},
    {"tab from 7", "\x1b[1;7H\t", 8, 1},
    {"tab from 8", "\x1b[1;8H\t", 16, 1},
    {"tab from 79", "\x1b[1;79H\t", 80, 1},
    {"tab from 80", "\x1b[1;80H\t", 80, 1},
    // Other controls.
    {"backspace at the left edge", "\b", 1, 1},
    {"backspace erases nothing", "ab\b", 2, 1, 7, {{1, 1, "ab"}}},
    {"carriage return", "abc\r", 1, 1, 7, {{1, 1, "abc"}}},
    {"line feed keeps the column", "abc\n", 4, 2},
    {"line feed on the bottom row scrolls",
     "\x1b[25;5Hx\n",
     6,
     25,
     7,
     {{24, 5, "x"}, {25, 5, " "}}},
    {"carriage return ends a sequence", "abc\x1b[1\rx", 2, 1, 7, {{1, 1, "xbc"}}},
    {"NUL and VT are shown", "\0\x0b"s, 3, 1, 7, {{1, 1, "\0\x0b"s}}},
    {"form feed resets the attribute and clears",
     "\x1b[1;31mabc\x0c",
     1,
     1,
     7,
     {{1, 1, "   "}},
     {{1, 1, 7}}},
    // Sequences that fall back to text.
    {"ESC and a letter shows the letter", "\x1bx", 2, 1, 7, {{1, 1, "x"}}, {}, false, true},
    {"private sequences show as text", "\x1b[?25h", 5, 1, 7, {{1, 1, "?25h"}}, {}, false, true},
    {"an unknown final is shown", "\x1b[5X", 2, 1, 7, {{1, 1, "X"}}, {}, false, true},
    {"a second ESC starts a new sequence", "abc\x1b\x1b[2J", 1, 1, 7, {{1, 1, "   "}}},
    // Erasing.
    {"erase display", "abc\x1b[5;5H\x1b[J", 1, 1, 7, {{1, 1, "   "}}},
    {"erase display 0", "abc\x1b[5;5H\x1b[0J", 1, 1, 7, {{1, 1, "   "}}},
    {"erase display 1", "abc\x1b[5;5H\x1b[1J", 1, 1, 7, {{1, 1, "   "}}},
    {"erase display 2 in the attribute",
     "abc\x1b[5;5H\x1b[44m\x1b[2J",
     1,
     1,
     0x17,
     {{1, 1, "   "}},
     {{1, 1, 0x17}, {25, 80, 0x17}}},
    {"erase to the end of the line",
     std::string(80, 'x') + "\x1b[1;75H\x1b[44m\x1b[1K",
     75,
     1,
     0x17,
     {{1, 70, "xxxxx      "}},
     {{1, 74, 7}, {1, 75, 0x17}, {1, 80, 0x17}, {2, 1, 7}}},
    // Graphic rendition.
    {"bright red", "\x1b[1;31m", 1, 1, 0x0C},
    {"then blue background", "\x1b[1;31m\x1b[44m", 1, 1, 0x1C},
    {"yellow on blue", "\x1b[0;1;33;44m", 1, 1, 0x1E},
    {"reverse swaps the colours", "\x1b[0;1;33;44m\x1b[7m", 1, 1, 0x69},
    {"reverse twice swaps back", "\x1b[0;1;33;44m\x1b[7;7m", 1, 1, 0x1E},
    {"no parameter resets", "\x1b[0;1;33;44m\x1b[m", 1, 1, 7},
    {"an empty last parameter is not stored", "\x1b[1;m", 1, 1, 0x0F},
    {"blink", "\x1b[5m", 1, 1, 0x87},
    {"colours keep bright and blink", "\x1b[5;41m\x1b[1;32m\x1b[47m", 1, 1, 0xFA},
    {"unsupported codes change nothing", "\x1b[2;4;6;8;9;29;38;39;48;99m", 1, 1, 7},
    {"characters take the attribute", "\x1b[36;41mA", 2, 1, 0x43, {{1, 1, "A"}}, {{1, 1, 0x43}}},
    // A window at columns 10 to 40, rows 5 to 20.
    {"window: home", "\x1b[H", 10, 5, 7, {}, {}, true},
    {"window: cup is relative", "\x1b[3;4H", 13, 7, 7, {}, {}, true},
    {"window: cup clamps", "\x1b[99;99H", 40, 20, 7, {}, {}, true},
    {"window: wrap at the right edge",
     "\x1b[1;31Hab",
     11,
     6,
     7,
     {{5, 40, "a"}, {6, 10, "b"}},
     {},
     true},
    {"window: tab counts screen columns", "\t", 16, 5, 7, {}, {}, true},
    {"window: tab stops at the right edge", "\x1b[1;30H\t", 40, 5, 7, {}, {}, true},
    {"window: back stops at the left edge", "\x1b[99D\b", 10, 5, 7, {}, {}, true},
    {"window: carriage return", "abc\r", 10, 5, 7, {{5, 10, "abc"}}, {}, true},
};

// How the bytes reach the emulator. A serial line may cut a sequence anywhere, so the parser has
// to keep its state between calls and end the same for each way.
enum class Way { Whole, Split, ByteByByte };

// Runs a case from a fresh start and returns the page memory.
std::vector<uint8_t> run(const Case& c, Way way, size_t split = 0, bool quiet = false) {
  // A test calls this many times, so each run has to start over by itself; the fixture's SetUp
  // covers only the first.
  Sim::reset();
  DisplayEmulator::init();
  DisplayEmulator::setQuietMode(quiet);
  // Setting the window also puts the cursor in its top-left corner, which cases such as "window:
  // tab counts screen columns" start from without a move of their own.
  if (c.inWindow) DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 10, 5, 40, 20);
  switch (way) {
    case Way::Whole:
      DisplayEmulator::putString(c.bytes);
      break;
    case Way::Split:
      // The first half may end in the middle of a sequence; the second call must take it up from
      // there.
      DisplayEmulator::putString(c.bytes.substr(0, split));
      DisplayEmulator::putString(c.bytes.substr(split));
      break;
    case Way::ByteByByte:
      // This way enters through putChar, so the two entry points are held to the same result as
      // well.
      for (const char b : c.bytes) DisplayEmulator::putChar(static_cast<uint8_t>(b));
      break;
  }
  // A copy, because the next run starts by resetting the host. It takes in every page and the
  // attributes, so a stray write outside the checked cells also makes two runs differ.
  return {Video::memory(), Video::memory() + Video::memorySize()};
}

// EmulatorTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InterpreterCase : public EmulatorTest, public ::testing::WithParamInterface<Case> {};

// The whole run is checked against the table first and then serves as the model for the others.
// Its checks must stay ahead of the next run() call, since they read the live emulator and page,
// which that call resets.
TEST_P(InterpreterCase, EndsAsExpected) {
  const Case& c = GetParam();
  const std::vector<uint8_t> whole = run(c, Way::Whole);
  const auto& s = emu();
  EXPECT_EQ(cursorOf(s), Pair(c.col, c.row));
  EXPECT_EQ(s.attribute, c.attribute);
  EXPECT_TRUE(idle());
  // The cell is a byte offset into an 80-column page with two bytes a character: column 10 of row
  // 5 is 4 * 160 + 9 * 2 = 658.
  EXPECT_EQ(s.cursorCell, (s.cursorRow - 1) * 160u + (s.cursorCol - 1) * 2u);
  for (const RowCheck& r : c.rows)
    EXPECT_EQ(text(r.row, r.from, r.from + static_cast<int>(r.text.size()) - 1), r.text)
        << "row " << r.row;
  for (const AttrCheck& a : c.attrs)
    EXPECT_EQ(attr(a.row, a.col), a.attr) << "cell " << a.row << "," << a.col;

  // Equal memory isn't enough: a sequence that only moves the cursor or sets a colour writes no
  // cell. This looks at the state the latest run left, so it must follow that run directly.
  const auto ends = [&](const char* how) {
    EXPECT_EQ(cursorOf(emu()), Pair(c.col, c.row)) << how;
    EXPECT_EQ(emu().attribute, c.attribute) << how;
  };
  EXPECT_EQ(run(c, Way::ByteByByte), whole);
  ends("byte by byte");
  // Both halves hold at least one byte. A case of a single byte, such as the backspace, has no
  // split and skips the loop.
  for (size_t k = 1; k < c.bytes.size(); ++k) {
    EXPECT_EQ(run(c, Way::Split, k), whole) << "split at " << k;
    ends("split");
  }
  // Quiet mode acts on the sequences the emulator knows exactly as faithful
  // mode does.
  if (!c.quietDiffers) {
    // The 0 is the split, which a whole run doesn't use; it stands there to reach the quiet
    // argument.
    EXPECT_EQ(run(c, Way::Whole, 0, true), whole);
    ends("in quiet mode");
  } else {
    // The flag must be earned: a marked case that ends with the same memory in both modes fails
    // here. What quiet mode does show is not checked.
    EXPECT_NE(run(c, Way::Whole, 0, true), whole);
  }
}

// GoogleTest needs a distinct name for each case, so a new entry must not repeat the name of
// another.
INSTANTIATE_TEST_SUITE_P(Table, InterpreterCase, ::testing::ValuesIn(kCases),
                         ParamNames::FromName());

// ANSI counts red as 1 and blue as 4, the PC attribute the other way round, so the mixed colours 3
// and 6 trade places too.
TEST_F(EmulatorTest, ColourMapSwapsRedAndBlue) {
  const int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) {
    fresh();
    feed("\x1b[3" + std::to_string(i) + "m");
    EXPECT_EQ(emu().attribute, pc[i]) << "foreground " << i;
    feed("\x1b[4" + std::to_string(i) + "m");
    // The foreground set just before is still there, and times 17 puts the same colour in both
    // halves: for red, 4 * 17 = 0x44.
    EXPECT_EQ(emu().attribute, pc[i] * 17) << "background " << i;
  }
}

TEST_F(EmulatorTest, MonochromeIgnoresColoursOnly) {
  fresh(true);
  feed("\x1b[31m\x1b[44m");
  EXPECT_EQ(emu().attribute, 0x07);
  feed("\x1b[1m");
  EXPECT_EQ(emu().attribute, 0x0F);
  // Only the colour bits trade places: 0x0F has foreground 7 on 0 with bright set, and becomes
  // 0x78.
  feed("\x1b[7m");
  EXPECT_EQ(emu().attribute, 0x78);
  // Blink adds 0x80 to 0x78; the 32 and 47 in the same sequence must leave no trace.
  feed("\x1b[5;32;47m");
  EXPECT_EQ(emu().attribute, 0xF8);
}

TEST_F(EmulatorTest, EraseDisplayKeepsTheSavedCursor) {
  // Each form clears the page and homes the cursor, yet the restore must still find row 5, column
  // 6. Messages print from `erase + 1` to leave out the ESC.
  for (const char* erase : {"\x1b[J", "\x1b[0J", "\x1b[2J"}) {
    fresh();
    feed("abc\x1b[5;6H\x1b[s\x1b[9;9H");
    feed(erase);
    EXPECT_EQ(text(1, 1, 3), "   ") << erase + 1;
    EXPECT_EQ(cursorOf(emu()), Pair(1, 1));
    feed("\x1b[u");
    EXPECT_EQ(cursorOf(emu()), Pair(6, 5)) << erase + 1;
  }
}

TEST_F(EmulatorTest, EraseToEndOfLineStaysInTheWindow) {
  fillPage('x');
  window(10, 5, 40, 20);
  // The position is relative to the window, so the erase starts at screen column 25 and blanks the
  // 16 columns up to 40. Column 41, outside the window, keeps its x.
  feed("\x1b[3;16H\x1b[K");
  EXPECT_EQ(text(7, 9, 41), "xxxxxxxxxxxxxxxx" + std::string(16, ' ') + "x");
  EXPECT_EQ(cursorOf(emu()), Pair(25, 7));
}

TEST_F(EmulatorTest, BellSoundsAndMovesNothing) {
  feed("ab\a");
  ASSERT_EQ(Sim::tones().size(), 1u);
  EXPECT_EQ(Sim::tones()[0].hertz, 3140);
  EXPECT_DOUBLE_EQ(Sim::tones()[0].ticks, 1.25);
  EXPECT_EQ(cursorOf(emu()), Pair(3, 1));
  EXPECT_EQ(text(1, 1, 3), "ab ");
}

TEST_F(EmulatorTest, PutStringMovesTheConsoleCursorBeforeEveryByte) {
  // A place the emulator's own cursor isn't at, so that a move shows. Empty text must leave it
  // alone.
  Console::moveCursor(12, 5);
  feed("");
  EXPECT_EQ(Console::cursorRow(), 12);
  EXPECT_EQ(Console::cursorColumn(), 5);
  feed("a");
  EXPECT_EQ(Console::cursorRow(), 1);
  EXPECT_EQ(Console::cursorColumn(), 12);
  EXPECT_EQ(cursorOf(emu()), Pair(2, 1));

  Console::moveCursor(12, 5);
  // The expected values fit a move to row 1 whose column is the console's row before it: 12 for
  // the first byte, then 1 for the other two.
  feed("bcd");
  EXPECT_EQ(Console::cursorRow(), 1);
  EXPECT_EQ(Console::cursorColumn(), 1);
  EXPECT_EQ(cursorOf(emu()), Pair(5, 1));
  // The letters stand side by side although the console's cursor was sent elsewhere: drawing
  // follows the emulator's own cursor.
  EXPECT_EQ(text(1, 1, 4), "abcd");
}

// A console that refuses the move (row 1 outside its text area) raises IllegalFunctionCall;
// the trap drops it and the byte is still drawn.
TEST_F(EmulatorTest, RefusedConsoleMoveGoesToTheTrap) {
  // Static, so the handler can count without a capture; it is zeroed because the value outlives a
  // run of the test.
  static int trapped;
  trapped = 0;
  ErrorTrap::setHandler([] {
    ++trapped;
    ErrorTrap::resumeNext();
  });
  Console::setTextArea(2, 24);
  feed("ok");
  // One refused move for each of the two bytes.
  EXPECT_EQ(trapped, 2);
  EXPECT_EQ(text(1, 1, 2), "ok");
}

}  // namespace
