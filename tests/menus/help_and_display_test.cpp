// The help screen (F2) and the display-mode switch (F6).
#include <gtest/gtest.h>

#include "core/session.h"
#include "menus_test_support.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using namespace MenusTest;

class Help : public Scenario {
 protected:
  // Only queues events, nothing happens until run(). F2 comes at kKey, and the returned Script
  // starts one second later, so its keys reach the help screen and not the terminal.
  Script enter() {
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    Sim::functionKeyAt(kKey, 2);
    return Script(kKey + Sim::kSecond);
  }
};

TEST_F(Help, SeventeenRowsOnPage2) {
  // No Enter has been queued, so the run stops at 6 s with the help screen still waiting and page
  // 2 in view.
  Sim::stopAt(enter().at());
  run();
  EXPECT_EQ(Video::shownPage(), 2);
  struct Row {
    int row, foreground;
    std::string text;
  };
  // 29 blanks put the key list at column 30. The heading and its rule take 30 and start at column
  // 31.
  const std::string blanks29(29, ' ');
  const Row rows[] = {
      {2, 11, std::string(30, ' ') + "Orvane Help"},
      {3, 13, std::string(30, ' ') + "───────────"},
      {4, 9, blanks29 + "F1   =   Dialing Dir"},
      {5, 9, blanks29 + "F2   =   Help"},
      {6, 9, blanks29 + "F3   =   Comm Menu"},
      {7, 9, blanks29 + "F4   =   Toggle Echo"},
      {8, 9, blanks29 + "F5   =   Disconnect"},
      {9, 9, blanks29 + "F6   =   Invoke/Unload VIXTerm"},
      {10, 9, blanks29 + "F7   =   Quit"},
      {11, 9, blanks29 + "F8   =   Shell to DOS"},
      {12, 9, blanks29 + "F3 B =   Send Break"},
      {14, 3, "This is a beta version of orvane.. This is Orvane in it's most "},
      {15, 3, "rudimentary form."},
      {17, 7, "Press ENTER."},
  };
  for (const Row& r : rows)
    EXPECT_TRUE(cellsAre(2, r.row, 1, r.text, attr(r.foreground, 0))) << r.row;
  // rows[11] is the text of row 14. Its 63 characters include the blank after "most", which is
  // easily lost in an edit.
  EXPECT_EQ(rows[11].text.size(), 63u);
  for (int row : {1, 13, 16, 18}) EXPECT_EQ(Sim::rowText(2, row), Text(80, ' ')) << row;
  // A function key n arrives as the byte 255 - n, so F2 is 253. It goes to the line before the
  // help opens.
  EXPECT_EQ(sentSince(kKey), byteText(253));
}

TEST_F(Help, EnterLeavesWithTheTerminalAsItWas) {
  std::string expected;
  {
    // A run without the help screen gives the page to compare with. The first 160 bytes are left
    // out: 80 cells of two bytes, the status line with its running clock.
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    Sim::keysAt(kKey + 5 * Sim::kSecond, "z");
    run();
    expected = CoreTest::pageCells(0).substr(160);
  }
  // The second run needs a fresh simulated host, or it would carry on from the first one's screen
  // and sent bytes.
  TearDown();
  SetUp();
  enter().keys("\r");
  Sim::keysAt(kKey + 5 * Sim::kSecond, "z");
  run();
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(CoreTest::pageCells(0).substr(160), expected);
  EXPECT_EQ(sentSince(kKey), byteText(253) + "z");  // Enter went to the help screen
  // Page 2 was cleared in light grey on black.
  EXPECT_TRUE(cellsAre(2, 2, 1, std::string(80, ' '), attr(7, 0)));
}

TEST_F(Help, AnythingButANumberIsRedoneFromStart) {
  Script script = enter().line("x");
  Sim::stopAt(script.at());
  run();
  EXPECT_TRUE(cellsAre(2, 17, 1, "Press ENTER.x"));
  // The padding fills all 80 columns, so leftovers to the right of the text would fail too.
  EXPECT_TRUE(cellsAre(2, 18, 1, "Redo from start" + std::string(65, ' ')));
  EXPECT_TRUE(cellsAre(2, 19, 1, "Press ENTER." + std::string(68, ' ')));
  EXPECT_EQ(Video::shownPage(), 2);
}

TEST_F(Help, AfterRedoFromStartEnterLeaves) {
  // The "x" is refused at 6 s and the empty line leaves at 7 s, well before the "z" at 10 s that
  // must reach the line.
  enter().line("x").line("");
  Sim::keysAt(kKey + 5 * Sim::kSecond, "z");
  run();
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(sentSince(kKey), byteText(253) + "z");
}

TEST_F(Help, ANumberIsAcceptedAndNotUsed) {
  enter().line("42");
  Sim::keysAt(kKey + 5 * Sim::kSecond, "z");
  run();
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(sentSince(kKey), byteText(253) + "z");
}

class DisplayMode : public Scenario {};

TEST_F(DisplayMode, F6TwiceRunsTheProgramThenTheModeCommand) {
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    TearDown();
    SetUp();
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    Sim::functionKeyAt(kKey, 6);
    if (presses == 2) {
      // New text between the presses gives the second switch something of its own to wipe.
      Sim::lineBytesAt(kKey + Sim::kSecond, "\n\nAGAIN");
      Sim::functionKeyAt(kKey + 2 * Sim::kSecond, 6);
    }
    Sim::keysAt(kKey + 3 * Sim::kSecond, "z");
    run();
    // Stops here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(Sim::commands().size(), static_cast<size_t>(presses));
    EXPECT_EQ(Sim::commands()[0].words, std::vector<Text>{"vix3com.com"});
    EXPECT_EQ(Sim::commands()[0].shownPage, 0);
    if (presses == 2) {
      EXPECT_EQ(Sim::commands()[1].words, (std::vector<Text>{"MODE", "CO80"}));
    }
    const Text mode = presses == 1 ? "VIX3" : "ANSI";
    EXPECT_EQ(displayModeText(session.displayMode), mode);
    EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |" + mode + "| F3 - Menu |"));
    // Attribute 0 is black on black, so the wiped rows differ from blanks in the usual colours.
    for (int row = 2; row <= 23; ++row) {
      EXPECT_TRUE(cellsAre(0, row, 1, std::string(80, ' '), 0)) << row;
    }
    // F6 is 255 - 6 = 249. Only the first byte is compared, as later keys follow it.
    EXPECT_EQ(sentSince(kKey).substr(0, 1), byteText(249));
  }
}

TEST_F(DisplayMode, ModeFlipsWhenTheInterpreterCannotStart) {
  normalStart();
  Sim::functionKeyAt(kKey, 6);
  // The failed command is not recorded, yet the mode must still change and the error must not end
  // up as an untrapped one.
  Sim::failNextCommand(HostErrorNumber::OutOfMemory);
  Sim::keysAt(kKey + Sim::kSecond, "z");
  run();
  EXPECT_TRUE(Sim::commands().empty());
  EXPECT_EQ(displayModeText(session.displayMode), "VIX3");
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

}  // namespace
