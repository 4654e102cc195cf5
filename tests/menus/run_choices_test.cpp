// The command line's choices for one run: another configuration file, the
// line speed, an address dialled once the line is open. None of them reaches
// a file unless the configuration menu saves it.
#include <gtest/gtest.h>

#include "menus_test_support.h"

namespace {

using namespace MenusTest;

const std::string kOther = "0,\"19200\",\"com2\",\"N\",\"8\",\"1\",\"\",\"AT&F\"\r\n";

class RunChoices : public Scenario {
 protected:
  void TearDown() override {
    session.choices = {};
    Scenario::TearDown();
  }
};

TEST_F(RunChoices, AnAddressIsDialledOnceAfterTheModemStrings) {
  session.choices.dial = "127.0.0.1:2323";
  normalStart();
  // The configuration menu left with Enter opens the line and sends the
  // modem strings again; the address is not dialled a second time.
  Sim::functionKeyAt(kKey, 3);
  Script(kKey + Sim::kSecond).keys("4").line("");
  run();
  EXPECT_EQ(sentSince(0), "\r\rATE1\r\rate1\r\rATDT127.0.0.1:2323\r\r\rATE1\r\rate1\r\r");
  EXPECT_TRUE(session.pendingDial.empty());
}

TEST_F(RunChoices, AnAddressWaitsForALineThatOpens) {
  session.choices.dial = "5550199";
  normalStart();
  Sim::setPortPresent(1, false);
  run();
  EXPECT_TRUE(Sim::sentText().empty());
  EXPECT_EQ(session.pendingDial, "5550199");
}

TEST_F(RunChoices, TheSpeedIsForThisRunAndSavedOnlyByTheMenu) {
  session.choices.speed = "9600";
  normalStart();
  run();
  EXPECT_EQ(Sim::lineEvents().back().what, "open com1:9600,N,8,1,RB3072");
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com1:9600,N,8,1 |"));
  EXPECT_EQ(dir().read("qxcfg.dat"), CoreTest::kExampleConfig);
}

TEST_F(RunChoices, AnotherConfigurationFileIsReadAndSaved) {
  session.choices.configFile = dir().path() + "/other.dat";
  dir().write("other.dat", kOther);
  normalStart();
  // F3, 4, music on, save.
  Sim::functionKeyAt(kKey, 3);
  Script(kKey + Sim::kSecond).keys("4").line("1").line("9").line("");
  run();
  EXPECT_EQ(Sim::lineEvents()[0].what, "open com2:19200,N,8,1,RB3072");
  EXPECT_EQ(dir().read("other.dat"), "1,\"19200\",\"com2\",\"N\",\"8\",\"1\",\"\",\"AT&F\"\r\n");
  EXPECT_EQ(dir().read("qxcfg.dat"), CoreTest::kExampleConfig);
}

TEST_F(RunChoices, AMissingConfigurationFileStartsLikeAFirstStart) {
  session.choices.configFile = dir().path() + "/new.dat";
  normalStart();
  Sim::stopAt(3 * Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(0, 2, 3, "Orvane Dialing Directory"));
  EXPECT_FALSE(dir().exists("new.dat"));
}

}  // namespace
