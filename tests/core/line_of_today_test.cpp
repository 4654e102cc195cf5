// What the serial lines of today add to the terminal, on the simulated host:
// the flow-control rules, a device that goes away and comes back, and the
// break (F3 B).
#include <gtest/gtest.h>

#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core_test_support.h"
#include "emulator/display_emulator.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::kLoopStart;
using CoreTest::Scenario;

class LineOfToday : public Scenario {
 protected:
  void startThenStep(FlowControl flow = FlowControl::Modem) {
    session.choices.flow = flow;
    normalStart();
    run();
    Sim::setIdlePolls(1000000, 0);
  }
  // Whether a key typed now goes out (false: it timed out).
  bool keyGoes(char key) {
    Sim::clearSent();
    Sim::keysAt(Sim::now(), Text(1, key));
    terminalPass();
    return Sim::sentText() == Text(1, key);
  }
  static bool anyRowShows(const std::string& text) {
    for (int row = 2; row <= 24; ++row)
      if (Sim::rowUtf8(0, row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LineOfToday, ASpeedOfTodayFromTheFileOpensTheLineAndShowsInTheStatusLine) {
  normalStart("1,\"921600\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n");
  Sim::stopAt(kLoopStart + Sim::kSecond);
  run();
  EXPECT_EQ(Sim::lineEvents().front().what, "open com1:921600,N,8,1,RB3072");
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:921600,N,8,1 |ANSI|"));
}

struct FlowCase {
  const char* name;
  FlowControl flow;
  bool opensWithoutDsr;
  bool sendsWithoutCts;
  bool sendsWithoutDsr;
};
const FlowCase kFlows[] = {
    {"modem", FlowControl::Modem, false, false, false},
    {"none", FlowControl::None, true, true, true},
    {"rtscts", FlowControl::RtsCts, true, false, true},
    {"xonxoff", FlowControl::XonXoff, true, true, true},
};

TEST_F(LineOfToday, EachFlowControlWaitsForItsOwnLines) {
  for (const FlowCase& c : kFlows) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Sim::setDsr(false);
    startThenStep(c.flow);
    EXPECT_EQ(SerialLine::isOpen(), c.opensWithoutDsr);
    if (!c.opensWithoutDsr) {
      EXPECT_TRUE(anyRowShows("com1:2400,N,8,1: Device timeout"));
      continue;
    }
    EXPECT_EQ(keyGoes('a'), c.sendsWithoutDsr);
    Sim::setDsr(true);
    Sim::setCts(false);
    EXPECT_EQ(keyGoes('b'), c.sendsWithoutCts);
    Sim::setCts(true);
    EXPECT_TRUE(keyGoes('c'));
  }
  // modem, with both lines up, is today's line.
  TearDown();
  SetUp();
  startThenStep(FlowControl::Modem);
  EXPECT_TRUE(keyGoes('d'));
  Sim::setCts(false);
  EXPECT_FALSE(keyGoes('e'));
}

TEST_F(LineOfToday, ADeviceThatComesBackIsOpenedAgainAndTheTerminalGoesOn) {
  startThenStep();
  Sim::clearSent();
  const Sim::Micros gone = Sim::now();
  Sim::unplugAt(gone);
  Sim::keysAt(gone, "x");  // no line: not sent
  Sim::lineBytesAt(gone, "lost");
  terminalPass();  // the device goes during this pass; the next one sees it
  terminalPass();
  EXPECT_TRUE(SerialLine::waiting());
  EXPECT_TRUE(anyRowShows("com1:2400,N,8,1: Device I/O error, waiting for /dev/ttyUSB0"));
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | waiting         |ANSI| F3 - Menu | F2 - Help | "));
  // Away for a while: the line keeps watching, the notice comes once.
  Sim::advance(3 * Sim::kSecond);
  for (int i = 0; i < 3; ++i) terminalPass();
  EXPECT_TRUE(SerialLine::waiting());
  Sim::plugInAt(Sim::now());
  const Sim::Micros back = Sim::now();
  int passes = 0;
  while (SerialLine::waiting() && passes++ < 100) {
    Sim::advance(Sim::kSecond / 10);
    terminalPass();
  }
  ASSERT_FALSE(SerialLine::waiting());
  EXPECT_LE(Sim::now() - back, Sim::kSecond);
  EXPECT_TRUE(anyRowShows("com1: /dev/ttyUSB0 is back"));
  EXPECT_EQ(Sim::lineEvents().back().what, "reopen com1:2400,N,8,1,RB3072");
  EXPECT_EQ(Sim::sentText(), "");  // nothing is sent on reopening
  // Keys and received bytes flow again, and the status line has its item.
  EXPECT_TRUE(keyGoes('k'));
  Sim::lineBytesAt(Sim::now(), "HELLO");
  for (int i = 0; i < 6; ++i) terminalPass();
  EXPECT_TRUE(anyRowShows("HELLO"));
  EXPECT_FALSE(anyRowShows("lost"));
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |ANSI|"));
  int backNotices = 0;
  for (int row = 2; row <= 24; ++row)
    backNotices += Sim::rowUtf8(0, row).find("is back") != std::string::npos;
  EXPECT_EQ(backNotices, 1);
}

TEST_F(LineOfToday, F3ThenBSendsABreakAndNothingElse) {
  for (const char* key : {"B", "b"}) {
    SCOPED_TRACE(key);
    TearDown();
    SetUp();
    normalStart();
    Sim::functionKeyAt(CoreTest::kLoopStart + Sim::kSecond, 3);
    Sim::keysAt(CoreTest::kLoopStart + 2 * Sim::kSecond, key);
    Sim::keysAt(CoreTest::kLoopStart + 3 * Sim::kSecond, "z");
    run();
    int breaks = 0;
    for (const Sim::LineEvent& e : Sim::lineEvents()) breaks += e.what == "break";
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(Sim::beeps(), 0);
    EXPECT_EQ(sentSince(CoreTest::kLoopStart + Sim::kSecond), "z");
    EXPECT_EQ(Video::shownPage(), 0);  // back at the terminal
  }
}

TEST_F(LineOfToday, ALineWithoutABreakBeeps) {
  Sim::setLineHasBreak(false);
  normalStart();
  Sim::functionKeyAt(CoreTest::kLoopStart + Sim::kSecond, 3);
  Sim::keysAt(CoreTest::kLoopStart + 2 * Sim::kSecond, "B");
  Sim::stopAt(CoreTest::kLoopStart + 3 * Sim::kSecond);
  run();
  EXPECT_EQ(Sim::beeps(), 1);
  for (const Sim::LineEvent& e : Sim::lineEvents()) EXPECT_NE(e.what, "break");
  EXPECT_EQ(Video::shownPage(), 0);
}

}  // namespace
