// A directory entry's speed=, flow= and log= for its call: applied to the
// open line when it is dialled, undone when the call ends.
#include <gtest/gtest.h>

#include "core/config_file.h"
#include "core/dial_settings.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "host/sim/sim.h"
#include "runtime/line_log.h"

namespace {

// Calls are imitated by putting beginCallSettings and endCallSettings around checks of the COM
// spec, the line's events, the keys that get out and the log in use. SetUp resets the simulator
// and opens the line at 9600, so both a call's change and its undoing show against known values.
// TearDown ends the call before it stops the log, because ending a call can bring the run's log
// back.
class CallLineSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::reset();
    session.reset(RunChoices{});
    switchProfile(ProfileId::Dos);
    session.config.port = "com1";
    session.config.speed = "9600";
    session.config.parity = "N";
    session.config.dataBits = "8";
    session.config.stopBits = "1";
    session.comSpec = "com1:9600,N,8,1";
    SerialLine::open("com1:9600,N,8,1,RB3072");
  }
  void TearDown() override {
    endCallSettings();
    LineLog::stop();
    session.reset(RunChoices{});
  }
  // Whether a key goes out with CTS low.
  static bool sendsWithCtsLow() {
    // Under modem flow the low CTS holds the key back and the send may throw; the sent text alone
    // decides the answer, so the error is dropped.
    Sim::setCts(false);
    Sim::clearSent();
    try {
      SerialLine::send("k", false);
    } catch (const HostError&) {
    }
    // CTS goes high again on both paths, or the next step would start on a blocked line.
    Sim::setCts(true);
    return Sim::sentText() == "k";
  }
  TempDir dir;
};

TEST_F(CallLineSettings, TheBoxTakesTheLinesKeysAndRefusesWhatTheyDoNot) {
  // An empty answer means that the settings are accepted.
  EXPECT_EQ(refusedDialSettings("speed=115200 flow=none log=board.log"), "");
  EXPECT_EQ(refusedDialSettings("speed=fast"), "speed= takes a speed from 50 to 4000000.");
  EXPECT_EQ(refusedDialSettings("speed=4000001"), "speed= takes a speed from 50 to 4000000.");
  EXPECT_EQ(refusedDialSettings("flow=cts"), "flow= takes modem, none, rtscts or xonxoff.");
  EXPECT_EQ(refusedDialSettings("log="), "log= takes a file to append the call's log to.");
}

TEST_F(CallLineSettings, SpeedAndFlowHoldForTheCallAndGoBackAfterIt) {
  beginCallSettings("speed=115200 flow=none");
  // Only the speed changes; parity, data bits and stop bits stay the run's.
  EXPECT_EQ(session.comSpec, "com1:115200,N,8,1");
  EXPECT_EQ(Sim::lineEvents().back().what, "speed 115200");
  EXPECT_TRUE(sendsWithCtsLow());
  endCallSettings();
  EXPECT_EQ(session.comSpec, "com1:9600,N,8,1");
  EXPECT_EQ(Sim::lineEvents().back().what, "speed 9600");
  EXPECT_FALSE(sendsWithCtsLow());  // modem again, the run's own
}

TEST_F(CallLineSettings, TheCallsLogTakesTheRunsPlaceWhileItLasts) {
  ASSERT_EQ(LineLog::start(dir.path() + "/run.log", false), "");
  for (char c : std::string("before\n")) LineLog::received(static_cast<uint8_t>(c), false);
  beginCallSettings("log=" + dir.path() + "/call.log");
  EXPECT_EQ(LineLog::path(), dir.path() + "/call.log");
  for (char c : std::string("in the call\n")) LineLog::received(static_cast<uint8_t>(c), false);
  endCallSettings();
  EXPECT_EQ(LineLog::path(), dir.path() + "/run.log");
  for (char c : std::string("after\n")) LineLog::received(static_cast<uint8_t>(c), false);
  LineLog::stop();
  // The bytes received had no leading space, so the one sought here comes from what the log puts
  // before the text.
  EXPECT_NE(dir.read("call.log").find(" in the call\n"), std::string::npos);
  const std::string run = dir.read("run.log");
  EXPECT_NE(run.find(" before\n"), std::string::npos);
  EXPECT_NE(run.find(" after\n"), std::string::npos);
  EXPECT_EQ(run.find("in the call"), std::string::npos);
  // A call's log that cannot be opened leaves the run's going.
  ASSERT_EQ(LineLog::start(dir.path() + "/run.log", false), "");
  // The folder does not exist, so the open fails.
  beginCallSettings("log=" + dir.path() + "/no/such/folder.log");
  EXPECT_EQ(LineLog::path(), dir.path() + "/run.log");
  endCallSettings();
  EXPECT_TRUE(LineLog::active());
}

}  // namespace
