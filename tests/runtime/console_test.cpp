/*
 * Drives the console with scripted keys and reads back the simulated screen's text, attributes and
 * cursor. Keys are queued in Sim before a read starts, and the read takes them in order. Cursor,
 * colours, text area, pages and soft keys are state shared between Console calls, so the fixture
 * resets the simulator before a test. Refused calls go through errorOf, which turns the raised
 * error into its number.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/sim/sim.h"
#include "runtime/host_error.h"
#include "runtime/video.h"
#include "tests/support/host_error_of.h"

namespace {
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
  // Reads page 0 whichever page is shown; columns count from 1 and the last one is included.
  static Text row(int r, int from = 1, int to = 80) { return Sim::rowText(0, r, from, to); }
};

}  // namespace

TEST_F(ConsoleTest, PrintsAtTheCursorInTheCurrentColours) {
  Console::setColours(14, 1);
  Console::moveCursor(3, 5);
  Console::print("abc", false);
  EXPECT_EQ(row(3, 5, 7), "abc");
  // The attribute is the background times 16 plus the foreground: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(Sim::attrAt(0, 3, 5), 0x1E);
  EXPECT_EQ(Console::cursorRow(), 3);
  EXPECT_EQ(Console::cursorColumn(), 8);
  Console::print("", true);
  EXPECT_EQ(Console::cursorRow(), 4);
  EXPECT_EQ(Console::cursorColumn(), 1);
}

TEST_F(ConsoleTest, BlinkingForegroundAndBackgroundsAboveSeven) {
  Console::setColours(27, 9);  // 16 + 11: blinking light cyan; background 9 as 1
  Console::print("x", false);
  EXPECT_EQ(Sim::attrAt(0, 1, 1), 0x80 | 0x10 | 11);
}

// Six columns are left from column 75, too few for ten characters, so the whole text moves down
// and the six stay blank.
TEST_F(ConsoleTest, ATextThatDoesNotFitStartsOnTheNextRow) {
  Console::moveCursor(1, 75);
  Console::print("0123456789", false);
  EXPECT_EQ(row(1, 75, 80), "      ");
  EXPECT_EQ(row(2, 1, 10), "0123456789");
  // From column 1 a long text wraps after column 80.
  Console::moveCursor(5, 1);
  Console::print(Text(85, 'w'), false);
  EXPECT_EQ(row(5), Text(80, 'w'));
  EXPECT_EQ(row(6, 1, 6), "wwwww ");
  EXPECT_EQ(Console::cursorRow(), 6);
  EXPECT_EQ(Console::cursorColumn(), 6);
}

// Filling column 80 and then ending the line must count as one advance; two would leave the cursor
// on row 3.
TEST_F(ConsoleTest, AFullRowAndALineEndAdvanceOneRow) {
  Console::print(Text(80, 'x'), true);
  EXPECT_EQ(Console::cursorRow(), 2);
  EXPECT_EQ(Console::cursorColumn(), 1);
}

// The line end on row 23 has no row below it in the area, so rows 1 to 23 move up: bottom lands on
// row 22 and top is lost.
TEST_F(ConsoleTest, LineEndBelowTheTextAreaScrollsIt) {
  Console::setTextArea(1, 23);
  Console::moveCursor(1, 1);
  Console::print("top", true);
  Console::moveCursor(23, 1);
  Console::print("bottom", true);
  EXPECT_EQ(row(1, 1, 3), "   ");
  EXPECT_EQ(row(22, 1, 6), "bottom");
  EXPECT_EQ(Console::cursorRow(), 23);
  EXPECT_EQ(row(24, 1, 6), "      ") << "row 24 lies outside the text area";
}

TEST_F(ConsoleTest, TextAreaLimitsTheCursorAndClearing) {
  Console::moveCursor(24, 1);
  Console::print("keep", false);
  Console::setTextArea(1, 23);
  EXPECT_EQ(Console::cursorRow(), 1);
  Console::setColours(0, 3);
  Console::clearTextArea();
  EXPECT_EQ(Sim::attrAt(0, 23, 80), 0x30);
  EXPECT_EQ(row(24, 1, 4), "keep");
  EXPECT_EQ(errorOf([] { Console::moveCursor(24, 1); }), HostErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(errorOf([] { Console::moveCursor(25, 1); }), HostErrorNumber::IllegalFunctionCall);
  // Row 25 is open to the cursor once the key line is hidden, even though the area still ends at
  // row 23.
  Console::hideKeyLine();
  Console::moveCursor(25, 1);
  EXPECT_EQ(Console::cursorRow(), 25);
}

TEST_F(ConsoleTest, OutOfRangeArgumentsAreRefused) {
  for (auto f : std::initializer_list<void (*)()>{
           [] { Console::setColours(32); },
           [] { Console::setColours(1, 16); },
           [] { Console::setColours(1, 1, 16); },
           [] { Console::selectPages(3, 0); },
           [] { Console::selectPages(0, -1); },
           [] { Console::setTextArea(0, 10); },
           [] { Console::setTextArea(5, 4); },
           [] { Console::setTextArea(1, 25); },
           [] { Console::moveCursor(1, 81); },
           [] { Console::moveCursor(1, 0); },
           [] { Console::setSoftKey(9, "x"); },
       })
    EXPECT_EQ(errorOf(f), HostErrorNumber::IllegalFunctionCall);
  // setColours(1, 16) has a valid foreground, yet it stays 7: no argument may be stored before the
  // others are checked.
  EXPECT_EQ(Console::foreground(), 7) << "a refused call changes nothing";
}

TEST_F(ConsoleTest, PagesKeepTheirContentsAndCursors) {
  Console::print("page0", false);
  Console::selectPages(2, 2);
  EXPECT_EQ(Video::shownPageStart(), 2u * 4096);
  EXPECT_EQ(Console::cursorColumn(), 1);
  Console::print("menu", true);
  Console::selectPages(0, 0);
  EXPECT_EQ(Console::cursorColumn(), 6);
  EXPECT_EQ(row(1, 1, 5), "page0");
  EXPECT_EQ(Sim::rowText(2, 1, 1, 4), "menu");
}

// Key 3 gives the text set for it; key 4 has none and gives zero and its scan code, 62. With no
// key waiting the result is an empty text.
TEST_F(ConsoleTest, PollKeyGivesSoftKeysAndScanCodes) {
  Console::setSoftKey(3, Text(1, '\xFC'));
  Sim::functionKeyAt(0, 3);
  Sim::functionKeyAt(0, 4);
  Sim::extendedKeyAt(0, 72);
  Sim::keysAt(0, "a");
  EXPECT_EQ(Console::pollKey(), Text(1, '\xFC'));
  EXPECT_EQ(Console::pollKey(), Text({'\0', char(62)}));
  EXPECT_EQ(Console::pollKey(), Text({'\0', char(72)}));
  EXPECT_EQ(Console::pollKey(), "a");
  EXPECT_EQ(Console::pollKey(), "");
}

// x is no number, so the prompt comes back on row 3. There 12, Backspace and 3 leave 13.
TEST_F(ConsoleTest, ReadLineEditsParsesAndRedoes) {
  Sim::keysAt(0, "x\r");
  Sim::keysAt(0, "12");
  Sim::keyAt(0, KeyEvent{8, 0});
  Sim::keysAt(0, "3");
  Sim::extendedKeyAt(0, 75);  // ignored
  Sim::keysAt(0, "\r");
  EXPECT_EQ(Console::readLineNumber("Press ENTER."), 13);
  EXPECT_EQ(row(1, 1, 13), "Press ENTER.x");
  EXPECT_EQ(row(2, 1, 16), "Redo from start ");
  EXPECT_EQ(row(3, 1, 15), "Press ENTER.13 ");
  EXPECT_EQ(Console::cursorRow(), 4);
}

// 40000 is above 32767 and gives two lines, Overflow and the redo request. Esc wipes junk but the
// read goes on, so the answer is 5; the blanks after it show that junk is gone.
TEST_F(ConsoleTest, ReadLineOverflowEscapeAndSoftKeys) {
  Sim::keysAt(0, "40000\r");
  Sim::keysAt(0, "junk");
  Sim::keyAt(0, KeyEvent{27, 0});
  Sim::keysAt(0, "5\r");
  EXPECT_EQ(Console::readLineNumber("->"), 5);
  EXPECT_EQ(row(2, 1, 8), "Overflow");
  EXPECT_EQ(row(3, 1, 15), "Redo from start");
  EXPECT_EQ(row(4, 1, 8), "->5     ");

  // The soft key types ATDT into the line. The comma outside quotes makes that line invalid, so a
  // second one is read, whose quotes protect its comma.
  Console::setSoftKey(1, "ATDT");
  Sim::functionKeyAt(0, 1);
  Sim::keysAt(0, " bbs, \"x\"\r");
  Sim::keysAt(0, "\"a, b\"\r");
  EXPECT_EQ(Console::readLineText("Init:"), "a, b");
  Sim::keysAt(0, "\r");
  EXPECT_EQ(Console::readLineText(""), "") << "empty input";
}

TEST_F(ConsoleTest, ReadLineAsTypedStartsFromATextAndStopsAtItsLength) {
  struct Case {
    const char* initial;
    size_t maxLength;
    std::vector<KeyEvent> keys;
    const char* result;
    const char* shown;
  };
  const KeyEvent bs{8, 0}, esc{27, 0}, enter{13, 0};
  auto typed = [](const char* text) {
    std::vector<KeyEvent> keys;
    for (const char* p = text; *p; ++p) keys.push_back(KeyEvent{static_cast<uint8_t>(*p), 0});
    return keys;
  };
  auto join = [](std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Commas and quotes are kept as typed. The length limit drops the keys past it, 1234567 giving
  // 12345, and also cuts the initial text, as the limit of 3 does in the last case.
  const Case cases[] = {
      {"Old BBS", 24, {enter}, "Old BBS", "Name:Old BBS  "},
      {"Old BBS", 24, join({bs, bs, bs}, join(typed("New, \"x\""), {enter})), "Old New, \"x\"",
       "Name:Old New, \"x\"  "},
      {"Old BBS", 24, join(typed("x"), {esc}), nullptr, "Name:Old BBSx"},  // Esc cancels
      {"Old", 24,
       join(typed("a"), join(std::vector<KeyEvent>{{0, ScanCode::F1}, {0, ScanCode::F1 + 6}},
                             join(typed("b"), {enter}))),
       "Oldab", "Name:Oldab "},  // function keys are not text
      {"", 5, join(typed("1234567"), {enter}), "12345", "Name:12345  "},
      {"too long already", 3, {enter}, "too", "Name:too  "},
  };
  for (const Case& c : cases) {
    Sim::reset();
    for (const KeyEvent& key : c.keys) Sim::keyAt(0, key);
    // The keys get the characters 254 down to 247, so a function key taken as text would show up
    // in the result.
    for (int key = 1; key <= 8; ++key)
      Console::setSoftKey(key, Text(1, static_cast<char>(255 - key)));
    const std::optional<Text> read = Console::readLineAsTyped("Name:", c.initial, c.maxLength);
    if (c.result)
      EXPECT_EQ(read, Text(c.result)) << c.initial;
    else
      EXPECT_EQ(read, std::nullopt) << c.initial;
    EXPECT_EQ(row(1, 1, static_cast<int>(strlen(c.shown))), c.shown) << c.initial;
    EXPECT_EQ(Console::cursorRow(), 2);
  }
}
