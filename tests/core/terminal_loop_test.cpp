// The terminal loop: the status line, received bytes, keys and the function
// keys, and a line that goes away.
#include <gtest/gtest.h>

#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core/status_line.h"
#include "core_test_support.h"
#include "emulator/display_emulator.h"
#include "host/keyboard.h"
#include "host/serial_line.h"
#include "runtime/console.h"

namespace {

using CoreTest::byteText;
using CoreTest::cellsAre;
using CoreTest::kLoopStart;
using CoreTest::Scenario;

constexpr int kStatusColours = 0x1B;  // light cyan on blue
constexpr int kClockColours = 0x1E;   // yellow on blue

class TerminalLoop : public Scenario {
 protected:
  // After a normal start, passes can be run one by one.
  void startThenStep() {
    // run() goes on until the simulation ends it. The large idle allowance set afterwards lets a
    // test call terminalPass() itself without being ended in the same way.
    normalStart();
    run();
    Sim::setIdlePolls(1000000, 0);
  }
  // Adding 0.5 before the cast rounds to the nearest microsecond; the cast alone would cut off a
  // fraction and could land one microsecond early.
  static Sim::Micros at(double seconds) { return static_cast<Sim::Micros>(seconds * 1e6 + 0.5); }
};

TEST_F(TerminalLoop, StatusLineExample) {
  Sim::setTimeOfDay(14 * 3600 + 1 * 60 + 22);  // 14:01:22, startSeconds 50482
  normalStart();
  // The key is there to cause a pass at a known moment. 125.5 seconds after 14:01:22 it is
  // 14:03:27.5, and the clock drops the half second that the elapsed time shows.
  Sim::keysAt(at(125.5), "a");  // a pass at 14:03:27.50
  run();
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |ANSI| F3 - Menu | F2 - Help | ",
                       kStatusColours));
  EXPECT_TRUE(cellsAre(0, 1, 59, "14:03:27 | 125.5 ", kClockColours));
}

TEST_F(TerminalLoop, IdlePassesAdvanceTheClock) {
  normalStart();
  run();
  // 12:00:01.97 in single precision.
  EXPECT_TRUE(cellsAre(0, 1, 59, "12:00:01 | 1.96875 ", kClockColours));
  Sim::keysAt(at(62), "a");
  Sim::setIdlePolls(2, 0);
  try {
    while (true) terminalPass();
  } catch (const SimEnd&) {
  }
  EXPECT_TRUE(cellsAre(0, 1, 59, "12:01:02 | 62 ", kClockColours));
}

TEST_F(TerminalLoop, ShorterTextLeavesTheTailOfTheLongerOne) {
  normalStart();
  Sim::keysAt(at(125.5), "a");
  Sim::keysAt(at(126), "b");
  run();
  // The status line is printed over the old one without clearing it. \" 126 \" covers the first
  // five cells of \" 125.5 \", including the point, and the last 5 stays visible.
  EXPECT_TRUE(cellsAre(0, 1, 59, "12:02:06 | 126 5 ", kClockColours));
}

TEST_F(TerminalLoop, EchoOffLabel) {
  startThenStep();
  drawStatusLine(echoLabel(false));
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo OFF| com1:2400,N,8,1 |ANSI|", kStatusColours));
  // The ON label has ten characters and the OFF label nine, yet the bar stands in column 10 after
  // both: the ON label's last blank is printed over.
  EXPECT_EQ(echoLabel(true), " Echo ON  ");
  EXPECT_EQ(echoLabel(false), " Echo OFF");
}

TEST_F(TerminalLoop, LongItemGoesOnAtRow2) {
  normalStart("1,\"19200\",\"com1\",\"N\",\"8\",\"1.5\",\"\",\"\"\r\n");
  Sim::keysAt(at(12345.67), "a");
  run();
  // 18 characters of comSpec leave no room for " 12345.67 " on row 1.
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:19200,N,8,1.5 |ANSI|"));
  // This comSpec is three characters longer than the usual 15, which moves the clock from column
  // 59 to 62. The time and its bar end in column 71, leaving nine columns for an item of ten
  // characters, so the whole item moves to row 2 instead of being split.
  EXPECT_TRUE(cellsAre(0, 1, 62, "15:25:45 |", kClockColours));
  EXPECT_TRUE(cellsAre(0, 2, 1, " 12345.67 ", kClockColours));
  // The line end went to row 3; the pass put the cursor back where it was.
  EXPECT_EQ(Console::cursorRow(), 7);
  EXPECT_EQ(Console::cursorColumn(), 1);
}

struct NumberCase {
  double timeOfDay;
  int32_t startSeconds;
  const char* shown;
};

TEST_F(TerminalLoop, ElapsedSecondsInTheNumberForm) {
  // A positive number has a blank where a negative one has its minus sign, a zero before the point
  // is left out, and a blank follows. The time is rounded to single precision before the
  // subtraction: 43200.01 becomes 43200.01171875, so the difference shows as 1.171875E-02, and
  // 43200.70 less 43201 shows as -.3007813 rather than -.3.
  const NumberCase cases[] = {
      {43200.70, 43201, "-.3007813 "},
      {43200.00, 43200, " 0 "},
      {43325.50, 43200, " 125.5 "},
      {0.25, 0, " .25 "},
      {0.60, 1, "-.4 "},
      {86399.99, 0, " 86399.99 "},
      {43200.01, 43200, " 1.171875E-02 "},
      {10.00, 86390, "-86380 "},
  };
  startThenStep();
  session.comSpec = "c";  // the number then starts in column 55 and fits on row 1
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.shown);
    Sim::setTimeOfDay(c.timeOfDay);
    session.startSeconds = c.startSeconds;
    Console::setColours(7, 0);
    Console::setTextArea(1, 23);
    // Clearing first keeps the tail of the previous case's number from standing behind a shorter
    // one, which the check of the cell after the number would catch.
    Console::clearTextArea();
    drawStatusLine(echoLabel(true));
    EXPECT_TRUE(cellsAre(0, 1, 55, c.shown, kClockColours));
    EXPECT_EQ(Sim::charAt(0, 1, 55 + static_cast<int>(std::string(c.shown).size())), ' ');
  }
}

TEST_F(TerminalLoop, ReceivedTextGoesToTheEmulatorOneBytePerPass) {
  normalStart();
  Sim::lineBytesAt(at(3), "\n\nab\x1b[1mc");
  run();
  // Two line feeds take the emulator from row 1 to row 3. The escape sequence prints nothing and
  // sets bold, which turns the colour 0x05 into 0x0D for the c, so three characters leave the
  // cursor in column 4.
  EXPECT_TRUE(cellsAre(0, 3, 1, "ab", 0x05));
  EXPECT_TRUE(cellsAre(0, 3, 3, "c", 0x0D));
  EXPECT_EQ(DisplayEmulator::view().cursorCol, 4);
}

TEST_F(TerminalLoop, ColoursAndConsoleCursorAfterAPass) {
  startThenStep();
  terminalPass();
  EXPECT_EQ(Console::foreground(), 14);
  EXPECT_EQ(Console::background(), 1);
  // A relayed byte leaves light cyan on black, and the emulator moved the
  // console cursor to row 1, to the column of the row it stood on.
  Console::moveCursor(12, 40);
  Sim::lineBytesAt(Sim::now(), "x");
  terminalPass();
  EXPECT_EQ(Console::foreground(), 11);
  EXPECT_EQ(Console::background(), 0);
  EXPECT_EQ(Console::cursorRow(), 1);
  EXPECT_EQ(Console::cursorColumn(), 12);
  // The next pass draws the status line and puts that cursor back.
  terminalPass();
  EXPECT_EQ(Console::cursorRow(), 1);
  EXPECT_EQ(Console::cursorColumn(), 12);
}

TEST_F(TerminalLoop, CommandsStartInTheColoursThePassLeft) {
  startThenStep();
  Sim::lineBytesAt(Sim::now(), "x");
  Sim::functionKeyAt(Sim::now(), 3);
  // The byte and F3 are handled in one pass. The relayed byte changes the colours after the status
  // line is drawn, so the command starts on black. The second F3 comes without a byte and finds
  // the status line's blue.
  EXPECT_EQ(terminalPass(), Screen::CommsMenu);
  EXPECT_EQ(Console::background(), 0);
  Sim::functionKeyAt(Sim::now(), 3);
  EXPECT_EQ(terminalPass(), Screen::CommsMenu);
  EXPECT_EQ(Console::background(), 1);
}

TEST_F(TerminalLoop, FirstPassRightAfterStartCanBeNegative) {
  // Without a line there are no pauses: the first pass comes at the moment
  // of the start, 12:00:00.70, and startSeconds rounded up to 43201.
  Sim::setTimeOfDay(43200.70);
  Sim::setPortPresent(1, false);
  normalStart();
  run();
  EXPECT_EQ(session.startSeconds, 43201);
  // The minus sign takes the place of the blank that otherwise follows the bar.
  EXPECT_TRUE(cellsAre(0, 1, 59, "12:00:00 |-.3007813 ", kClockColours));
}

TEST_F(TerminalLoop, CarriageReturnGoesToTheWindowsLeftColumn) {
  normalStart();
  Sim::lineBytesAt(at(3), "\n\nabc\r");
  run();
  // Only the column goes back, from 4 to 1; the row stays 3, since a line feed would have to move
  // it.
  EXPECT_EQ(DisplayEmulator::view().cursorCol, 1);
  EXPECT_EQ(DisplayEmulator::view().cursorRow, 3);
}

TEST_F(TerminalLoop, BackspaceMovesBothCursors) {
  struct {
    int row, column, expectedRow, expectedColumn;
  } cases[] = {{7, 10, 7, 9}, {5, 1, 4, 80}, {1, 1, 1, 1}, {23, 80, 23, 79}};
  startThenStep();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    Console::moveCursor(c.row, c.column);
    Sim::lineBytesAt(Sim::now(), "\b");
    terminalPass();
    EXPECT_EQ(Console::cursorRow(), c.expectedRow);
    EXPECT_EQ(Console::cursorColumn(), c.expectedColumn);
  }
  // The cursor is placed by feeding the emulator directly, so no passes are needed for the
  // sequence.
  for (const char b : std::string("\x1b[8;5H")) DisplayEmulator::putChar(b);
  const std::string before = CoreTest::pageCells(0);
  Sim::lineBytesAt(Sim::now(), "\b");
  terminalPass();
  EXPECT_EQ(DisplayEmulator::view().cursorCol, 4);
  EXPECT_EQ(DisplayEmulator::view().cursorRow, 8);
  // Nothing is erased.
  EXPECT_EQ(CoreTest::pageCells(0).substr(160), before.substr(160));
}

TEST_F(TerminalLoop, SavedCursorOnRow24StaysAtTheTopLeft) {
  startThenStep();
  Console::setTextArea(1, 24);
  Console::moveCursor(24, 5);
  terminalPass();
  // The pass does not bring this cursor back to row 24. The checks after it require that no error
  // got out untrapped and that no error handler is still marked as running.
  EXPECT_EQ(Console::cursorRow(), 1);
  EXPECT_EQ(Console::cursorColumn(), 1);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
}

struct KeyCase {
  const char* name;
  KeyEvent key;
  Text sent;
};

// An extended key goes out as a NUL and its scan code, which is why those texts give their length.
// F2 and F4 to F8 go out as the single character 255 - n instead, for example 253 for F2.
const KeyCase kKeys[] = {
    {"ordinary key", {'a', 0}, "a"},
    {"enter", {13, 0}, "\r"},
    {"up arrow", {0, ScanCode::Up}, Text("\0\x48", 2)},
    {"F9", {0, ScanCode::F9}, Text("\0\x43", 2)},
    {"F12", {0, ScanCode::F12}, Text("\0\x86", 2)},
    {"alt x", {0, 45}, Text("\0\x2d", 2)},
    {"alt slash opens the scrollback and is never sent", {0, 53}, ""},
    {"shift pgup goes as pgup", {0, ScanCode::PgUp, true}, Text("\0\x49", 2)},
    {"F2", {0, ScanCode::F1 + 1}, byteText(253)},
    {"F3 is never sent", {0, ScanCode::F1 + 2}, ""},
    {"F4", {0, ScanCode::F1 + 3}, byteText(251)},
    {"F5", {0, ScanCode::F1 + 4}, byteText(250)},
    {"F6", {0, ScanCode::F1 + 5}, byteText(249)},
    {"F7", {0, ScanCode::F1 + 6}, byteText(248)},
    {"F8", {0, ScanCode::F1 + 7}, byteText(247)},
};

class TerminalKeys : public Scenario, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TerminalKeys, SentAsTyped) {
  normalStart();
  Sim::keyAt(5 * Sim::kSecond, GetParam().key);
  run();
  // The key's bytes come first; F4's and F5's commands send their own after.
  const Text sent = sentSince(5 * Sim::kSecond);
  EXPECT_EQ(sent.substr(0, GetParam().sent.size()), GetParam().sent);
  // Single characters from 250 up only have to come first, which leaves room for what F4's and
  // F5's commands send. All other cases must match exactly, and an empty text means that nothing
  // at all may be sent.
  if (GetParam().sent.size() != 1 || static_cast<unsigned char>(GetParam().sent[0]) < 250) {
    EXPECT_EQ(sent, GetParam().sent);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalKeys, ::testing::ValuesIn(kKeys), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST_F(TerminalLoop, PassesPickTheirCommands) {
  const struct {
    int key;
    Screen screen;
  } cases[] = {{3, Screen::CommsMenu},
               {2, Screen::Help},
               {6, Screen::DisplayModeSwitch},
               {7, Screen::Quit},
               {1, Screen::DialingDirectory},
               {8, Screen::DosShell},
               {5, Screen::HangUp},
               {4, Screen::EchoToggle}};
  startThenStep();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Sim::clearSent();
    Sim::functionKeyAt(Sim::now(), c.key);
    const Screen next = terminalPass();
    EXPECT_EQ(next, c.screen);
    // The pass only returns the next screen and does not run its command, so even F4 and F5 have
    // sent just their one character here. F3 is the one function key in the list that sends none.
    EXPECT_EQ(Sim::sentText(), c.key == 3 ? Text() : byteText(255 - c.key));
  }
  Sim::keysAt(Sim::now(), "z");
  EXPECT_EQ(terminalPass(), Screen::TerminalLoop);
}

TEST_F(TerminalLoop, F7EndsTheProgramWithStatus0) {
  normalStart();
  // The text arrives at the same moment as F7, so the program has to quit with input still
  // waiting. It must send F7's 248, return 0 and close the line.
  Sim::lineBytesAt(4 * Sim::kSecond, "unread text");
  Sim::functionKeyAt(4 * Sim::kSecond, 7);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(sentSince(4 * Sim::kSecond), byteText(248));
  EXPECT_FALSE(SerialLine::isOpen());
}

TEST_F(TerminalLoop, ReceiveErrorIsDroppedAndTheByteWaits) {
  normalStart();
  Sim::lineErrorAt(at(3), HostErrorNumber::DeviceIoError);
  Sim::lineBytesAt(at(3), "\n\nX");
  run();
  // The X on row 3 shows that the error cost no input: had one of the line feeds been lost with
  // it, the X would stand on row 2.
  EXPECT_TRUE(cellsAre(0, 3, 1, "X"));
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
}

TEST_F(TerminalLoop, KeysALineDoesNotTakeAreReportedOnceAndDroppedAtOnce) {
  startThenStep();
  const Text notice = "com1:2400,N,8,1: Device timeout, keys not sent";
  const int row = DisplayEmulator::view().cursorRow;
  Sim::clearSent();
  Sim::setCts(false);
  // Type-ahead: the first key waits its second and times out; the keys
  // behind it, F7 among them, take no time and the notice comes once.
  Sim::keysAt(Sim::now(), "abc");
  Sim::functionKeyAt(Sim::now(), 7);
  const Sim::Micros typed = Sim::now();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(terminalPass(), Screen::TerminalLoop);
  EXPECT_TRUE(cellsAre(0, row + 1, 1, notice));
  EXPECT_EQ(DisplayEmulator::view().cursorRow, row + 2);
  // F7 still picks its command although its character could not be sent, so a line that takes
  // nothing cannot keep the user from quitting.
  EXPECT_EQ(terminalPass(), Screen::Quit);
  // Four keys took one second in total: only the first waited for its timeout.
  EXPECT_EQ(Sim::now(), typed + Sim::kSecond);
  EXPECT_EQ(DisplayEmulator::view().cursorRow, row + 2);
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_TRUE(Sim::untrappedReport().empty());
  // The line takes keys again, then stops again: told again.
  Sim::setCts(true);
  Sim::keysAt(Sim::now(), "d");
  terminalPass();
  // A key that gets through makes the next timeout count as a new one, so it waits its full second
  // and prints the notice again.
  EXPECT_EQ(Sim::sentText(), "d");
  Sim::setCts(false);
  Sim::keysAt(Sim::now(), "e");
  const Sim::Micros stoppedAgain = Sim::now();
  terminalPass();
  EXPECT_EQ(Sim::now(), stoppedAgain + Sim::kSecond);
  EXPECT_TRUE(cellsAre(0, row + 2, 1, notice));
  // A line opened again is a new line: its first timeout is told too.
  SerialLine::close();
  openSerialLine(Procedure{"test"}, "com1:2400,N,8,1");
  Sim::keysAt(Sim::now(), "f");
  terminalPass();
  EXPECT_TRUE(cellsAre(0, row + 3, 1, notice));
}

TEST_F(TerminalLoop, LineThatGoesAwayIsReportedOnceAndLeftAlone) {
  startThenStep();
  // The device goes away: the host closes the line.
  SerialLine::close();
  const int row = DisplayEmulator::view().cursorRow;
  Sim::clearSent();
  Sim::keysAt(Sim::now(), "ab");
  terminalPass();
  EXPECT_TRUE(cellsAre(0, row + 1, 1, "com1:2400,N,8,1: Device I/O error"));
  EXPECT_EQ(DisplayEmulator::view().cursorRow, row + 2);
  // The second pass takes the b, drops it and prints nothing, so the cursor stays on the row below
  // the single notice.
  terminalPass();
  EXPECT_EQ(DisplayEmulator::view().cursorRow, row + 2);
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_EQ(Sim::keysPending(), 0);
  Sim::functionKeyAt(Sim::now(), 1);
  // Without a line the function keys still pick their commands, so the directory can be reached
  // after the loss.
  EXPECT_EQ(terminalPass(), Screen::DialingDirectory);
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

}  // namespace
