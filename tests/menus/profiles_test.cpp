// The profiles in the whole program on the simulated host: the host's page
// and the status line of bbs and vt, the command keys and F4, the modem
// strings only to a modem, and a directory entry's profile for its call and
// the run's again when the call ends.
#include <gtest/gtest.h>

#include "core/dial_settings.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "emulator/display_emulator.h"
#include "menus_test_support.h"

namespace {

using namespace MenusTest;

class Profiles : public Scenario {
 protected:
  void TearDown() override {
    Scenario::TearDown();
    DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Faithful);
  }
  // A normal start in `id` on a line that is the built-in modem or a device.
  void start(ProfileId id, bool builtInModem = true) {
    session.choices.profile = id;
    Sim::setBuiltInModem(builtInModem);
    normalStart();
  }
  static Text row(int number) { return Sim::rowText(0, number); }
  // A run of its own, in a fresh folder.
  void fresh() {
    TearDown();
    SetUp();
  }
  static const char* wordOf(ProfileId id) {
    return id == ProfileId::Dos ? "|ANSI|" : id == ProfileId::Bbs ? "|BBS|" : "|VT|";
  }
};

TEST_F(Profiles, TheHostsPageLiesUnderOrBelowTheStatusLine) {
  struct Case {
    ProfileId id;
    int firstRow;  // the host's row 1 on the screen
    Text told;
    int toldRows;
  };
  const Case cases[] = {
      {ProfileId::Dos, 1, "ANSI", 25},
      {ProfileId::Bbs, 2, "ANSI", 24},
      {ProfileId::Vt, 2, "xterm", 24},
  };
  for (const Case& c : cases) {
    fresh();
    start(c.id);
    Sim::lineBytesAt(kLoopStart, "\x1b[2J\x1b[1;40Htop\x1b[24;1Hlow");
    Sim::stopAt(kKey);
    run();
    // In dos the host's row 1 is under the status line.
    if (c.firstRow > 1) {
      EXPECT_EQ(row(c.firstRow).substr(39, 3), "top") << static_cast<int>(c.id);
    }
    EXPECT_EQ(row(c.firstRow + 23).substr(0, 3), "low") << static_cast<int>(c.id);
    EXPECT_NE(row(1).find(wordOf(c.id)), Text::npos) << row(1);
    EXPECT_EQ(Sim::terminalTold(), (Sim::TerminalTold{c.told, 80, c.toldRows}));
  }
}

TEST_F(Profiles, TheStatusLineIsShortenedRatherThanWrappedInBbsAndVt) {
  for (ProfileId id : {ProfileId::Bbs, ProfileId::Vt}) {
    fresh();
    session.choices.profile = id;
    // A speed no line takes makes a long line text; the line stays closed.
    writeConfig("1,\"1200000000\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n");
    Sim::keysAt(0, " ");
    Sim::lineBytesAt(kLoopStart, "");
    Sim::stopAt(kKey);
    run();
    const Text status = row(1);
    const Text word = Text(wordOf(id)).substr(1);  // "BBS|"
    EXPECT_EQ(status.substr(0, 34 + word.size()), " Echo OFF| com1:1200000000,N,8,1 |" + word);
    EXPECT_EQ(status.substr(33 + word.size(), 34), "| F3 - Menu | F2 - Help | 12:00:01");
    // The seconds are cut at column 80.
    EXPECT_EQ(status.substr(67 + word.size()), Text(" | 1.96875 ").substr(0, 13 - word.size()));
    // Row 2 is the host's: the notice of the closed line, no piece of the
    // status line.
    EXPECT_EQ(row(2).find(" |"), Text::npos) << row(2);
  }
}

TEST_F(Profiles, LinesThatScrollOffTheHostsPageAreKept) {
  start(ProfileId::Vt);
  Text lines = "\x1b[2J\x1b[H";
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  Sim::lineBytesAt(kLoopStart, lines);
  Sim::stopAt(kKey);
  run();
  // 31 rows written on a page of 24: the first 7 went off its top.
  ASSERT_GE(session.scrollback.size(), 7u);
  const size_t first = session.scrollback.size() - 7;
  EXPECT_EQ(session.scrollback.line(first)[0], 'l');
  EXPECT_EQ(session.scrollback.line(first)[2 * 5], '1');
  EXPECT_EQ(session.scrollback.line(first)[2 * 6], ' ');
  EXPECT_EQ(row(2).substr(0, 7), "line 8 ");
}

TEST_F(Profiles, CommandKeysSendNothingOfTheirOwnAndF4EchoesLocally) {
  start(ProfileId::Vt);
  Script script(kKey);
  script.functionKey(2).keys("\r").functionKey(4).keys("ab").functionKey(4).keys("c");
  Sim::stopAt(script.at());
  run();
  EXPECT_EQ(sentSince(kKey), "abc");
  // The local echo drew "ab"; "c" came after F4 switched it off again.
  EXPECT_NE(row(2).find("ab"), Text::npos) << row(2);
  EXPECT_EQ(row(2).find("abc"), Text::npos) << row(2);
  EXPECT_NE(row(1).find(" Echo OFF"), Text::npos);
}

TEST_F(Profiles, ModemStringsGoOnlyToALineWithAModemInBbsAndVt) {
  struct Case {
    ProfileId id;
    bool builtInModem, saidModem, sent;
  };
  const Case cases[] = {
      {ProfileId::Dos, false, false, true},  {ProfileId::Vt, false, false, false},
      {ProfileId::Bbs, false, false, false}, {ProfileId::Vt, true, false, true},
      {ProfileId::Vt, false, true, true},
  };
  for (const Case& c : cases) {
    fresh();
    session.choices.modem = c.saidModem;
    start(c.id, c.builtInModem);
    Script script(kKey);
    script.functionKey(1).keys("X");
    Sim::stopAt(script.at());
    run();
    const Text opening = "\rATE1\r\rate1\r\r";
    EXPECT_EQ(Sim::sentText().find(opening) != Text::npos, c.sent) << Sim::sentText();
    EXPECT_EQ(sentSince(kKey).find("ATE1\r") != Text::npos, c.sent) << sentSince(kKey);
  }
}

class CallProfiles : public Profiles {
 protected:
  // A run in dos on a device, the directory's entry dialled with Enter.
  Script dialled(const Text& settings) {
    dir().write("dial.dir", "\"Router\",\"555-0100\",\"console\",\"" + settings + "\"\r\n");
    start(ProfileId::Dos, false);
    Sim::functionKeyAt(kKey, 1);
    Sim::keysAt(kKey + Sim::kSecond, "\r");
    return Script(kKey + 2 * Sim::kSecond);
  }
};

TEST_F(CallProfiles, ADialledEntrysProfileLastsUntilNoCarrier) {
  Script script = dialled("profile=vt");
  Sim::lineBytesAt(script.at(), "\r\nCONNECT 2400\r\n\x1b[Hhost");
  Sim::lineBytesAt(script.at() + Sim::kSecond, "\r\nNO CARRIER\r\n");
  Sim::stopAt(script.at() + Sim::kSecond / 2);
  run();
  EXPECT_EQ(session.profile, ProfileId::Vt);
  EXPECT_EQ(Sim::terminalTold(), (Sim::TerminalTold{"xterm", 80, 24}));
  EXPECT_NE(row(1).find("|VT|"), Text::npos) << row(1);
  EXPECT_EQ(row(2).substr(0, 4), "host");
  EXPECT_NE(sentSince(kKey).find("ATDT555-0100\r"), Text::npos);

  fresh();
  script = dialled("profile=vt");
  Sim::lineBytesAt(script.at(), "\r\nCONNECT 2400\r\n\x1b[Hhost");
  Sim::lineBytesAt(script.at() + Sim::kSecond, "\r\nNO CARRIER\r\n");
  Sim::stopAt(script.at() + 2 * Sim::kSecond);
  run();
  EXPECT_EQ(session.profile, ProfileId::Dos);
  EXPECT_FALSE(callSettingsInForce());
  EXPECT_EQ(Sim::terminalTold(), (Sim::TerminalTold{"ANSI", 80, 25}));
  EXPECT_NE(row(1).find("|ANSI|"), Text::npos) << row(1);
  // The screen stays as it was: the text where the host put it.
  EXPECT_EQ(row(2).substr(0, 4), "host");
}

TEST_F(CallProfiles, TheCarrierDroppingOrAHangUpEndsTheCall) {
  // A line that says nothing of its carrier, or a text that only mentions
  // NO CARRIER, ends nothing.
  Script script = dialled("profile=bbs");
  Sim::lineBytesAt(script.at(), "\r\nCONNECT\r\nsays NO CARRIER\r\nNO CARRIERS\r\n");
  Sim::stopAt(script.at() + Sim::kSecond);
  run();
  EXPECT_EQ(session.profile, ProfileId::Bbs);

  fresh();
  script = dialled("profile=bbs");
  Sim::carrierAt(script.at(), true);
  Sim::carrierAt(script.at() + Sim::kSecond, false);
  Sim::stopAt(script.at() + Sim::kSecond / 2);
  run();
  EXPECT_EQ(session.profile, ProfileId::Bbs);
  fresh();
  script = dialled("profile=bbs");
  Sim::carrierAt(script.at(), true);
  Sim::lineBytesAt(script.at(), "\r\nCONNECT\r\n");
  Sim::carrierAt(script.at() + Sim::kSecond, false);
  Sim::lineBytesAt(script.at() + Sim::kSecond, "x");
  Sim::stopAt(script.at() + 2 * Sim::kSecond);
  run();
  EXPECT_EQ(session.profile, ProfileId::Dos);

  fresh();
  script = dialled("profile=vt");
  script.functionKey(5);
  Sim::stopAt(script.at() + 5 * Sim::kSecond);
  run();
  EXPECT_EQ(session.profile, ProfileId::Dos);
  EXPECT_EQ(Sim::terminalTold(), (Sim::TerminalTold{"ANSI", 80, 25}));
}

TEST_F(CallProfiles, TheListShowsAnEntrysProfileAtTheRowsEnd) {
  dir().write("dial.dir",
              "\"Router\",\"555-0100\",\"a console of a board, long\",\"profile=vt\"\r\n"
              "\"Plain\",\"555-0101\",\"a comment of twenty-eight ch\"\r\n");
  start(ProfileId::Dos);
  Sim::functionKeyAt(kKey, 1);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(0, 5, 52, "a console of a board,   [vt]│"));
  EXPECT_TRUE(cellsAre(0, 6, 52, "a comment of twenty-eight ch│"));
}

TEST_F(CallProfiles, TheBoxSetsTheSettingsAfterTab) {
  dir().write("dial.dir", "\"Router\",\"555-0100\",\"console\"\r\n");
  start(ProfileId::Dos);
  Script script(kKey);
  script.functionKey(1).keys("E").keys("\r").keys("\r").keys("\t").line("profile=amiga");
  Sim::stopAt(script.at());
  run();
  EXPECT_TRUE(cellsAre(0, 24, 1, " profile= takes dos, bbs or vt."));
  EXPECT_EQ(dir().read("dial.dir"), "\"Router\",\"555-0100\",\"console\"\r\n");

  fresh();
  dir().write("dial.dir", "\"Router\",\"555-0100\",\"console\"\r\n");
  start(ProfileId::Dos);
  script = Script(kKey);
  script.functionKey(1).keys("E").keys("\r").keys("\r").keys("\t").line("profile=vt");
  Sim::stopAt(script.at());
  run();
  EXPECT_EQ(dir().read("dial.dir"), "\"Router\",\"555-0100\",\"console\",\"profile=vt\"\r\n");

  // Enter in the comments keeps the settings as they are.
  fresh();
  dir().write("dial.dir", "\"Router\",\"555-0100\",\"console\",\"profile=vt\"\r\n");
  start(ProfileId::Dos);
  script = Script(kKey);
  script.functionKey(1).keys("E").keys("\r").keys("\r").line("board");
  Sim::stopAt(script.at());
  run();
  EXPECT_EQ(dir().read("dial.dir"), "\"Router\",\"555-0100\",\"consoleboard\",\"profile=vt\"\r\n");
}

}  // namespace

namespace {

TEST_F(Profiles, TheHelpScreenTellsF4sLocalEchoAndTheProfile) {
  start(ProfileId::Vt);
  Sim::functionKeyAt(kKey, 2);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(2, 7, 30, "F4   =   Local Echo"));
  EXPECT_TRUE(cellsAre(2, 17, 1, "Profile VT: --profile dos, bbs or vt (ORVANE_PROFILE)"));
  EXPECT_TRUE(cellsAre(2, 20, 1, "Press ENTER."));
}

}  // namespace

namespace {

// A modem with its call up passes what it is sent to the far side: leaving
// the directory sends it no ATE1 in vt, as it does in dos.
TEST_F(Profiles, NoModemStringGoesIntoACallThatIsUp) {
  for (ProfileId id : {ProfileId::Dos, ProfileId::Vt}) {
    fresh();
    start(id);
    Sim::carrierAt(kLoopStart, true);
    Script script(kKey);
    script.functionKey(1).keys("X");
    Sim::stopAt(script.at());
    run();
    EXPECT_EQ(sentSince(kKey).find("ATE1") != Text::npos, id == ProfileId::Dos);
  }
}

}  // namespace

namespace {

// An entry named on the command line, and one dialled from the directory of
// a first start, have their settings for the call the opening dials.
TEST_F(CallProfiles, AnEntryDialledAsTheLineOpensHasItsProfile) {
  session.choices.dial = "555-0100";
  session.choices.dialSettings = "profile=vt";
  start(ProfileId::Dos, false);
  Sim::stopAt(kKey);
  run();
  EXPECT_NE(Sim::sentText().find("ATDT555-0100\r"), Text::npos) << Sim::sentText();
  EXPECT_EQ(session.profile, ProfileId::Vt);
  EXPECT_TRUE(callSettingsInForce());
  EXPECT_EQ(Sim::terminalTold(), (Sim::TerminalTold{"xterm", 80, 24}));

  fresh();
  dir().write("dial.dir", "\"Router\",\"555-0101\",\"\",\"profile=bbs\"\r\n");
  Sim::setBuiltInModem(false);
  Sim::keysAt(0, " ");
  Sim::keysAt(Sim::kSecond, "\r");
  Sim::stopAt(10 * Sim::kSecond);
  run();
  EXPECT_NE(Sim::sentText().find("ATE1\r"), Text::npos) << Sim::sentText();
  EXPECT_NE(Sim::sentText().find("ATDT555-0101\r"), Text::npos) << Sim::sentText();
  EXPECT_EQ(session.profile, ProfileId::Bbs);
  EXPECT_NE(row(1).find("|BBS|"), Text::npos) << row(1);
}

}  // namespace

namespace {

TEST_F(Profiles, AHangUpWipesTheWholeHostsPage) {
  start(ProfileId::Vt);
  Sim::lineBytesAt(kLoopStart, "\x1b[24;1Hlast row");
  Script script(kKey);
  script.functionKey(5);
  Sim::stopAt(script.at() + 5 * Sim::kSecond);
  run();
  EXPECT_EQ(row(25), Text(80, ' '));
  EXPECT_NE(Sim::sentText().find("+++"), Text::npos);
}

}  // namespace
