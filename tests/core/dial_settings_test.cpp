// A directory entry's settings: the fourth field of its line, words
// key=value read through the table of setting keys, applied for a call and
// undone when it ends.
#include "core/dial_settings.h"

#include <gtest/gtest.h>

#include "core/dial_directory.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "emulator/display_emulator.h"
#include "host/sim/sim.h"

namespace {

class DialSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::reset();
    session.reset(RunChoices{});
    switchProfile(ProfileId::Dos);
  }
  void TearDown() override {
    session.reset(RunChoices{});
    switchProfile(ProfileId::Dos);
  }
  TempDir dir;
};

TEST_F(DialSettings, AThreeFieldFileStaysByteForByteThroughChanges) {
  const std::string three =
      "\"Lighthouse BBS\",\"bbs.example.org:2323\",\"telnet, evenings\"\r\n"
      "Plain BBS, 555-0100 ,note\r\n"
      "\"Harbour\",\"555-0100\",\"\"";
  dir.write("dial.dir", three);
  const DialDirectory d = readDialDirectory("dial.dir");
  ASSERT_EQ(d.entries.size(), 3u);
  for (const DialEntry& e : d.entries) EXPECT_EQ(e.settings, "") << e.name;
  // A change to other entries leaves their lines as they stand, and an
  // entry without settings is written with three fields.
  changeDialDirectory("dial.dir", {DialChange::Kind::Add, {}, {"New", "7", "", "profile=vt"}, {}});
  changeDialDirectory("dial.dir", {DialChange::Kind::Edit, d.lines[2], {"Harbour", "8", ""}, {}});
  EXPECT_EQ(dir.read("dial.dir"),
            "\"Lighthouse BBS\",\"bbs.example.org:2323\",\"telnet, evenings\"\r\n"
            "Plain BBS, 555-0100 ,note\r\n"
            "\"Harbour\",\"8\",\"\"\r\n"
            "\"New\",\"7\",\"\",\"profile=vt\"\r\n");
  EXPECT_EQ(dialEntryLine({"A", "1", "c", ""}), "\"A\",\"1\",\"c\"\r\n");
}

TEST_F(DialSettings, AFourthFieldIsTheEntrysSettingsAndGoesBackAsItCame) {
  const DialEntry vt{"Router", "192.168.1.1:23", "console", "profile=vt"};
  EXPECT_EQ(dialEntryLine(vt), "\"Router\",\"192.168.1.1:23\",\"console\",\"profile=vt\"\r\n");
  changeDialDirectory("dial.dir", {DialChange::Kind::Add, {}, vt, {}});
  EXPECT_EQ(dir.read("dial.dir"), "\"Router\",\"192.168.1.1:23\",\"console\",\"profile=vt\"\r\n");
  const DialDirectory back = readDialDirectory("dial.dir");
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0], vt);

  struct Case {
    std::string line;
    std::optional<DialEntry> entry;
  };
  const std::string sixty = "profile=vt " + std::string(60 - 11 - 4, 'x') + "=abc";
  ASSERT_EQ(sixty.size(), 60u);
  const Case cases[] = {
      {"\"A\",\"1\",\"c\",\"profile=bbs\"", DialEntry{"A", "1", "c", "profile=bbs"}},
      {"A,1,c,profile=vt", DialEntry{"A", "1", "c", "profile=vt"}},
      // An unknown key is kept, and so is a value no key takes.
      {"\"A\",\"1\",\"\",\"zmodem=auto profile=vt\"",
       DialEntry{"A", "1", "", "zmodem=auto profile=vt"}},
      {"\"A\",\"1\",\"\",\"profile=amiga\"", DialEntry{"A", "1", "", "profile=amiga"}},
      {"\"A\",\"1\",\"\",\"" + sixty + "\"", DialEntry{"A", "1", "", sixty}},
      {"\"A\",\"1\",\"\",\"" + sixty + "x\"", std::nullopt},  // too long
      {"\"A\",\"1\",\"\",\"vt\"", std::nullopt},              // not key=value
      {"\"A\",\"1\",\"\",\"=vt\"", std::nullopt},
      {"\"A\",\"1\",\"\",\"pro file=vt\"", std::nullopt},
      {"\"A\",\"1\",\"\",\"profile=vt\x1b[2J\"", std::nullopt},
      {"\"A\",\"1\",\"\",\"\"", std::nullopt},                  // a fourth field left blank
      {"\"A\",\"1\",\"\",\"profile=vt\",\"x\"", std::nullopt},  // five fields
  };
  for (const Case& c : cases) EXPECT_EQ(parseDialEntry(c.line), c.entry) << c.line;
}

TEST_F(DialSettings, AnUnknownKeyIsKeptThroughAnEditOfAnotherEntry) {
  const std::string bytes =
      "\"A\",\"1\",\"\",\"log=a.cap  profile=vt\"\r\n"
      "\"B\",\"2\",\"\"\r\n";
  dir.write("dial.dir", bytes);
  const DialDirectory d = readDialDirectory("dial.dir");
  ASSERT_EQ(d.entries.size(), 2u);
  changeDialDirectory("dial.dir", {DialChange::Kind::Edit, d.lines[1], {"B", "3", ""}, {}});
  EXPECT_EQ(dir.read("dial.dir"),
            "\"A\",\"1\",\"\",\"log=a.cap  profile=vt\"\r\n\"B\",\"3\",\"\"\r\n");
  EXPECT_EQ(dialSetting(d.entries[0].settings, "profile"), "vt");
  EXPECT_EQ(dialSetting(d.entries[0].settings, "log"), "a.cap");
  EXPECT_EQ(dialSetting(d.entries[0].settings, "speed"), "");
}

TEST_F(DialSettings, TheBoxRefusesWhatNoEntryShouldHold) {
  struct Case {
    std::string settings;
    std::string refused;  // empty: taken
  };
  const Case cases[] = {
      {"", ""},
      {"profile=vt", ""},
      {"profile=BBS", ""},
      {"zmodem=auto", ""},  // a key of another build is kept
      {"profile=amiga", "profile= takes dos, bbs or vt."},
      {"vt", "Settings are words key=value, such as profile=vt."},
      {"profile vt", "Settings are words key=value, such as profile=vt."},
      {"profile=\"vt\"", "A field cannot hold a \" character."},
      {std::string(61, 'a'), "Settings hold up to 60 characters."},
  };
  for (const Case& c : cases) EXPECT_EQ(refusedDialSettings(c.settings), c.refused) << c.settings;
}

TEST_F(DialSettings, ACallsSettingsAreAppliedAndUndoneWhenItEnds) {
  EXPECT_FALSE(callSettingsInForce());
  beginCallSettings("speed-of=x profile=vt");
  EXPECT_TRUE(callSettingsInForce());
  EXPECT_EQ(session.profile, ProfileId::Vt);
  EXPECT_EQ(DisplayEmulator::sequenceSet(), DisplayEmulator::SequenceSet::Vt);
  // A second dial before the first call ended starts from the run's profile.
  beginCallSettings("profile=bbs");
  EXPECT_EQ(session.profile, ProfileId::Bbs);
  endCallSettings();
  EXPECT_FALSE(callSettingsInForce());
  EXPECT_EQ(session.profile, ProfileId::Dos);
  EXPECT_EQ(DisplayEmulator::sequenceSet(), DisplayEmulator::SequenceSet::Faithful);
  endCallSettings();  // nothing in force: nothing changes
  EXPECT_EQ(session.profile, ProfileId::Dos);

  // Back to the run's own profile and parser, and a value no key takes is
  // left alone.
  RunChoices quietVt;
  quietVt.profile = ProfileId::Vt;
  session.reset(quietVt);
  beginCallSettings("profile=dos");
  EXPECT_EQ(session.profile, ProfileId::Dos);
  endCallSettings();
  EXPECT_EQ(session.profile, ProfileId::Vt);
  beginCallSettings("profile=amiga");
  EXPECT_EQ(session.profile, ProfileId::Vt);
  endCallSettings();

  RunChoices quietDos;
  quietDos.quietAnsi = true;
  session.reset(quietDos);
  beginCallSettings("profile=vt");
  endCallSettings();
  EXPECT_EQ(DisplayEmulator::sequenceSet(), DisplayEmulator::SequenceSet::Quiet);
}

}  // namespace
