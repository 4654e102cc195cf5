// The error trap, and the start without a configuration file with its notice
// and "dial.dir".
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/config_file.h"
#include "core/first_start.h"
#include "core/main_error_trap.h"
#include "core_test_support.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::pageCells;
using CoreTest::Scenario;

const char* kNotice[] = {"┌─────────────────────────┐", "│                         │",
                         "│   Directory Empty!!!    │", "│                         │",
                         "└─────────────────────────┘"};

class ErrorTrapTest : public Scenario {
 protected:
  // Raises `number` in a step, as a host operation would.
  static void fail(int number) {
    Procedure{"test"}.call([&] { throw HostError{number}; });
  }
  // Start-up's way without a configuration file, with the trap armed as
  // start-up arms it; returns the screen it goes on at.
  static Screen fileNotFound() {
    ErrorTrap::setHandler(mainErrorTrap);
    return firstStart();
  }
};

TEST_F(ErrorTrapTest, NoticeOverTheSplashScreenInYellowOnBlue) {
  Sim::keysAt(0, " ");
  Sim::stopAt(Sim::kSecond);  // inside the two-second pause
  run();
  const std::string splash = pageCells(0);
  ASSERT_EQ(Sim::now(), Sim::kSecond);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellsAre(0, 9 + i, 25, kNotice[i], 0x1E)) << i;
  // Nothing else changed: compare with the splash screen alone.
  Sim::reset();
  session.reset();
  writeConfig(CoreTest::kExampleConfig);
  run();
  const std::string alone = pageCells(0);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row >= 9 && row <= 13 && column >= 25 && column <= 51) continue;
      const size_t at = ((row - 1) * 80 + column - 1) * 2;
      ASSERT_EQ(splash.substr(at, 2), alone.substr(at, 2)) << row << "," << column;
    }
}

TEST_F(ErrorTrapTest, BranchLeavesBlackCellsAnEmptyDirectoryFileAndAFreeTrap) {
  EXPECT_EQ(fileNotFound(), Screen::DialingDirectory);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellsAre(0, 9 + i, 25, kNotice[i], 0x00)) << i;
  EXPECT_EQ(Sim::now(), Sim::ticks(36));
  ASSERT_TRUE(dir().exists("dial.dir"));
  EXPECT_EQ(dir().read("dial.dir"), "");
  EXPECT_FALSE(ErrorTrap::busy());
  // A later error is handled, not fatal.
  fail(HostErrorNumber::DeviceTimeout);
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

TEST_F(ErrorTrapTest, KeyEndsTheNoticesPauseAndStaysWaiting) {
  Sim::keysAt(Sim::kSecond / 2, "k");
  fileNotFound();
  EXPECT_EQ(Sim::now(), Sim::kSecond / 2);
  EXPECT_EQ(Sim::keysPending(), 1);
}

TEST_F(ErrorTrapTest, ExistingDirectoryFileIsKept) {
  dir().write("dial.dir", "BBS one,555-0100\r\n");
  fileNotFound();
  EXPECT_EQ(dir().read("dial.dir"), "BBS one,555-0100\r\n");
}

TEST_F(ErrorTrapTest, DirectoryFileThatCannotBeCreatedIsDropped) {
  // A link into a folder that does not exist: opening it fails either way.
  ASSERT_EQ(symlink("no/such/folder/dial.dir", (dir().path() + "/dial.dir").c_str()), 0);
  EXPECT_EQ(fileNotFound(), Screen::DialingDirectory);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
  // The channel is free for the next use.
  EXPECT_NO_THROW(DataFile::open("other.dat", DataFile::Mode::Write, DataChannel::DialDirectory));
  DataFile::close(DataChannel::DialDirectory);
}

TEST_F(ErrorTrapTest, OtherErrorsAreDroppedOneAfterAnother) {
  ErrorTrap::setHandler(mainErrorTrap);
  const std::string before = pageCells(0);
  using namespace HostErrorNumber;
  for (int number :
       {IllegalFunctionCall, DeviceTimeout, BadFileNumber, DeviceIoError, InputPastEnd, BadFileName,
        DeviceUnavailable, CommBufferOverflow, PermissionDenied, PathNotFound}) {
    fail(number);
    EXPECT_FALSE(ErrorTrap::busy()) << number;
  }
  EXPECT_EQ(pageCells(0), before);
  EXPECT_EQ(Sim::now(), 0);
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

TEST_F(ErrorTrapTest, FailedStepStoresNothing) {
  ErrorTrap::setHandler(mainErrorTrap);
  int value = 7;
  Procedure{"test"}.read(value, []() -> int { throw HostError{HostErrorNumber::Overflow}; });
  EXPECT_EQ(value, 7);
  // A failed test of a branch goes on into the branch.
  EXPECT_TRUE(
      Procedure{"test"}.test([]() -> bool { throw HostError{HostErrorNumber::DeviceTimeout}; }));
}

TEST_F(ErrorTrapTest, FirstStartWithoutConfigurationFileReachesAWorkingTerminal) {
  Sim::keysAt(0, " ");
  const Sim::Micros leave = 5 * Sim::kSecond, later = 20 * Sim::kSecond;
  Sim::keysAt(leave, "x");  // out of the directory
  Sim::keysAt(later, "atdt");
  Sim::lineBytesAt(later, "\r\n\r\nCONNECT");
  run();
  ASSERT_TRUE(dir().exists("dial.dir"));
  EXPECT_EQ(dir().read("dial.dir"), "");
  EXPECT_FALSE(dir().exists("qxcfg.dat"));  // nothing saved until the user saves
  EXPECT_EQ(session.config, defaultConfig());
  ASSERT_EQ(Sim::lineEvents().size(), 1u);
  EXPECT_EQ(Sim::lineEvents()[0].what, "open com1:2400,N,8,1,RB3072");
  EXPECT_EQ(Sim::lineEvents()[0].at, leave);
  EXPECT_EQ(sentSince(0), "ATZ\r\rATE1\r\rate1\r\ratdt");  // no "ATE1" from the directory
  EXPECT_EQ(Sim::sent()[0].at, leave + Sim::ticks(18));
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:2400,N,8,1 |ANSI|"));
  EXPECT_TRUE(cellsAre(0, 3, 1, "CONNECT"));
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::DialingDirectory), 1);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_FALSE(ErrorTrap::busy());
}

TEST_F(ErrorTrapTest, WithoutConfigurationFileTheDirectoryFollowsTheNotice) {
  Sim::keysAt(0, " ");
  Sim::stopAt(Sim::ticks(36) + Sim::kSecond);  // the directory waits for a key
  run();
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory"));
  EXPECT_TRUE(cellsAre(0, 5, 3, "No entries: press A to add one."));
  EXPECT_TRUE(cellsAre(0, 10, 1, "│" + std::string(78, ' ') + "│"));  // no notice over it
  EXPECT_FALSE(SerialLine::isOpen());
}

// A first-time user adds a BBS and dials it: the number waits until start-up
// has opened the line and sent the modem strings.
TEST_F(ErrorTrapTest, FirstStartDialsAnEntryAddedInTheDirectory) {
  Sim::keysAt(0, " ");
  const Sim::Micros add = 5 * Sim::kSecond;
  Sim::keysAt(add, "A");
  Sim::keysAt(add + Sim::kSecond, "Lighthouse\r127.0.0.1:2323\rtelnet\r");
  const Sim::Micros dial = add + 2 * Sim::kSecond;
  Sim::keysAt(dial, "\r");
  run();
  EXPECT_EQ(dir().read("dial.dir"), "\"Lighthouse\",\"127.0.0.1:2323\",\"telnet\"\r\n");
  ASSERT_EQ(Sim::lineEvents().size(), 1u);
  EXPECT_EQ(Sim::lineEvents()[0].at, dial);
  EXPECT_EQ(sentSince(0), "ATZ\r\rATE1\r\rate1\r\rATDT127.0.0.1:2323\r");
  EXPECT_TRUE(session.pendingDial.empty());
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

// With entries in dial.dir there is no "Directory Empty!!!" and no pause.
TEST_F(ErrorTrapTest, FirstStartWithEntriesGoesStraightToThem) {
  dir().write("dial.dir", "\"Harbour\",\"555-0100\",\"\"\r\n");
  Sim::keysAt(0, " ");
  Sim::stopAt(Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(0, 5, 6, "Harbour"));
  EXPECT_TRUE(cellsAre(0, 10, 1, "│" + std::string(78, ' ') + "│"));

  TearDown();
  SetUp();
  dir().write("dial.dir", "\"Harbour\",\"555-0100\",\"\"\r\n");
  Sim::keysAt(0, " ");
  Sim::keysAt(Sim::kSecond, "\r");
  run();
  EXPECT_EQ(Sim::lineEvents().at(0).at, Sim::kSecond);
  EXPECT_EQ(sentSince(0), "ATZ\r\rATE1\r\rate1\r\rATDT555-0100\r");
}

// The first start shows the directory before the function keys are
// programmed: F7 arrives as its scan code and still ends the program there,
// before the line is opened.
TEST_F(ErrorTrapTest, F7InTheFirstStartsDirectoryEndsTheProgram) {
  dir().write("dial.dir", "\"Harbour\",\"555-0100\",\"\"\r\n");
  Sim::keysAt(0, " ");
  Sim::keyAt(Sim::kSecond, KeyEvent{0, ScanCode::F7});
  Sim::stopAt(10 * Sim::kSecond);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(Sim::lineEvents().empty());
  EXPECT_EQ(sentSince(0), "");
}

}  // namespace
