// The communications menu and its upload and download menus: pages, texts
// and colours, refused keys, every transfer command line, and the way back.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_services.h"
#include "host/keyboard.h"
#include "menus/menu_keys.h"
#include "menus/transfer_command.h"
#include "menus_test_support.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using namespace MenusTest;

// Fixture for the menu tests. Each test first queues its line bytes and keys by virtual time, then
// calls run(), and only then reads the screens, commands and counts the run left. Tests that need
// a reference point of their own call normalStart and queue F3 themselves instead of using enter.
class CommsMenu : public Scenario {
 protected:
  // F3 at kKey; the menu's keys follow one second apart.
  Script enter(const std::string& config = CoreTest::kExampleConfig) {
    normalStart(config);
    Sim::functionKeyAt(kKey, 3);
    // The script starts a second after F3 because the menu throws away keys that were waiting
    // before it was drawn; a first key at kKey itself would be lost.
    return Script(kKey + Sim::kSecond);
  }
};

// Builds the line under a title, n cells wide. The character takes several bytes in UTF-8, so the
// count-and-char constructor of std::string cannot repeat it; n counts characters, not bytes.
// Callers pass the title's length: 19 for "Communications Menu".
std::string rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

TEST_F(CommsMenu, MainMenuOnPage2InItsColours) {
  normalStart();
  // The terminal's text begins on row 1, so two line feeds put the word on row 3, where the last
  // screen check looks for it.
  Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
  Sim::functionKeyAt(kKey, 3);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  EXPECT_EQ(Video::shownPage(), 2);
  EXPECT_EQ(Console::writtenPage(), 2);
  // Only the foreground is set: the background stays the status line's blue.
  EXPECT_TRUE(cellsAre(2, 1, 1, "Communications Menu", attr(11, kBlue)));
  EXPECT_TRUE(cellsAre(2, 2, 1, rule(19), attr(9, kBlue)));
  const char* items[] = {"        1) Send Files", "        2) Receive Files",
                         "        3) Quit to DOS", "        4) Configuration", "        5) Exit"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellsAre(2, 3 + i, 1, items[i], attr(13, kBlue))) << i;
  EXPECT_TRUE(cellsAre(2, 8, 1, "->", attr(4, kBlue)));
  EXPECT_EQ(Sim::rowText(2, 9), Text(80, ' '));
  EXPECT_TRUE(cellsAre(0, 3, 1, "TERMINAL"));  // page 0 is left alone
  EXPECT_EQ(sentSince(kKey), "");              // F3 is never sent
}

TEST_F(CommsMenu, AfterARelayedByteTheBackgroundIsBlack) {
  normalStart();
  Sim::lineBytesAt(kKey, "x");  // relayed in the pass that reads F3
  Sim::functionKeyAt(kKey, 3);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  // The menu sets no background and so inherits the one in force. The relayed byte leaves it 0,
  // where the test above finds blue; a menu drawn on a fixed background would fail one of the two.
  EXPECT_TRUE(cellsAre(2, 1, 1, "Communications Menu", attr(11, 0)));
}

TEST_F(CommsMenu, KeysTypedAheadChooseNothing) {
  // "3" would quit; typed before the menu is drawn, every one is thrown away.
  enter();
  Sim::keysAt(kKey, "333");
  // The "5" comes a second after F3, once the menu is drawn, and leaves it. The run then returns
  // no status, unlike the 0 of a quit, and no pending keys shows that the three "3"s were taken
  // out of the queue, not left for later.
  Script(kKey + Sim::kSecond).keys("5");
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_EQ(Sim::exitCount(), 0);
  EXPECT_EQ(Sim::beeps(), 0);
  EXPECT_EQ(Sim::keysPending(), 0);
}

// A refused key in each of the three menus: the beep alone, then a good key
// still works in that menu.
struct RefusedCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* menu;
  const char* reach;  // keys that open the menu
  const char* title;  // its first row
};

// Joins the menu fixture with GoogleTest's parameter interface, which is not itself a test class,
// so that a TEST_P body has both enter() and GetParam().
class RefusedKeys : public CommsMenu, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedKeys, BeepAndLeaveTheMenuAsDrawn) {
  Script script = enter();
  // An empty string means the main menu, which F3 has already opened; a key here would leave it.
  if (*GetParam().reach) script.keys(GetParam().reach);
  // Taken after the opening key, so that the check on sent bytes covers the refused keys alone.
  const Sim::Micros refusedFrom = script.at();
  script.keys("0").keys("6").keys("9").keys("a").keys(" ").keys("-");
  // Function and cursor keys must cost one beep each, like plain characters: six keys above and
  // four here make the ten expected below.
  script.functionKey(1).functionKey(3).extendedKey(ScanCode::Up).extendedKey(ScanCode::F9);
  Sim::stopAt(script.at());
  run();
  EXPECT_EQ(Sim::beeps(), 10);
  EXPECT_TRUE(cellsAre(2, 1, 1, GetParam().title));
  // The upload and download menus have a "Choose a protocol" row that the main menu lacks, so
  // their arrow stands on row 9 instead of 8. The blank row checked next moves down with it, to
  // row 11, where the hint for a file name would appear had a key been accepted.
  EXPECT_TRUE(cellsAre(2, 8 + (*GetParam().reach ? 1 : 0), 1, "->"));
  EXPECT_EQ(Sim::rowText(2, 10 + (*GetParam().reach ? 1 : 0)), Text(80, ' '));
  EXPECT_TRUE(Sim::commands().empty());
  EXPECT_EQ(sentSince(refusedFrom), "");
}

INSTANTIATE_TEST_SUITE_P(Menus, RefusedKeys,
                         ::testing::Values(RefusedCase{"main", "", "Communications Menu"},
                                           RefusedCase{"upload", "1", "Upload file"},
                                           RefusedCase{"download", "2", "Download File"}),
                         [](const auto& info) { return std::string(info.param.menu); });

// Each key is judged alone: the refused "0" and "6" leave nothing behind that would turn the
// following "1" into another number.
TEST_F(CommsMenu, ARefusedKeyThenOneOpensTheUploadMenu) {
  enter().keys("0").keys("6").keys("1");
  Sim::stopAt(kKey + 5 * Sim::kSecond);
  run();
  EXPECT_EQ(Sim::beeps(), 2);
  EXPECT_TRUE(cellsAre(2, 1, 1, "Upload file", attr(11, kBlue)));
}

TEST_F(CommsMenu, UploadMenuTextsAndColours) {
  enter().keys("1");
  Sim::stopAt(kKey + 3 * Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(2, 1, 1, "Upload file", attr(11, kBlue)));
  EXPECT_TRUE(cellsAre(2, 2, 1, rule(11), attr(14, kBlue)));
  EXPECT_TRUE(cellsAre(2, 3, 1, "Choose a Protocol:", attr(9, kBlue)));
  const char* items[] = {"1) Zmodem", "2) Ymodem", "3) Xmodem", "4) Xmodem 1K", "5) Exit"};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellsAre(2, 4 + i, 1, items[i], attr(13, kBlue))) << i;
  EXPECT_TRUE(cellsAre(2, 9, 1, "->", attr(4, kBlue)));
  // The arrow is drawn in colour 4, but the foreground must be back at 7 by the time the menu
  // waits, since the file name prompt is drawn in it.
  EXPECT_EQ(Console::foreground(), 7);
}

TEST_F(CommsMenu, DownloadMenuTextsAndColours) {
  enter().keys("2");
  Sim::stopAt(kKey + 3 * Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(2, 1, 1, "Download File", attr(11, kBlue)));
  EXPECT_TRUE(cellsAre(2, 2, 1, rule(13), attr(14, kBlue)));
  EXPECT_TRUE(cellsAre(2, 3, 1, "Choose a protocol:", attr(9, kBlue)));
  EXPECT_TRUE(cellsAre(2, 7, 1, "4) Xmodem 1K", attr(13, kBlue)));
  EXPECT_TRUE(cellsAre(2, 9, 1, "->", attr(4, kBlue)));
}

TEST_F(CommsMenu, UploadPromptRowsAndColours) {
  enter().keys("1").keys("3").line("C:\\UP\\A.ZIP");
  // By this moment the name has been entered, and page 2 still holds the prompt: starting the
  // transfer does not clear it.
  Sim::stopAt(kKey + 4 * Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(2, 10, 1, "->C:\\UP\\A.ZIP", attr(7, kBlue)));
  EXPECT_TRUE(
      cellsAre(2, 11, 1, "Enter the path/filename of the file you want to send.", attr(7, kBlue)));
}

TEST_F(CommsMenu, DownloadPromptRows) {
  enter().keys("2").keys("4").line("B.ZIP");
  Sim::stopAt(kKey + 4 * Sim::kSecond);
  run();
  EXPECT_TRUE(cellsAre(2, 10, 1, "->B.ZIP", attr(7, kBlue)));
  EXPECT_TRUE(cellsAre(2, 11, 1, "Please enter a filename.", attr(7, kBlue)));
}

// Every command line of the table, from the record at that moment.
struct CommandCase {
  // Suffix of the test's name: letters, digits and underscores only, and unique in the table.
  const char* name;
  const char* config;  // the text fields after music: speed, port, ..., path, init
  const char* menu;
  const char* protocol;
  // An empty string is not the same as nullptr: it answers the prompt with Enter alone, while
  // nullptr types nothing because no prompt comes.
  const char* typed;  // nullptr: no prompt
  std::vector<Text> words;
  // The words joined by single blanks, with no quotes added. An empty last word therefore leaves a
  // trailing blank, and a name with blanks can be told from several words only in the list of
  // words.
  const char* line;
};

// Puts the music field in front and ends the record with CR LF, so the argument must supply all
// the remaining fields in order, with their quotes.
std::string configWith(const char* fields) { return std::string("1,") + fields + "\r\n"; }

const char* const kCom1 = R"("2400","com1","N","8","1","C:\DOWNLOAD\","")";
const char* const kCom2 = R"("2400","com2","N","8","1","C:\DOWNLOAD\","")";
// The path has no closing backslash. Path and name are joined as they stand, so "C:\DL" and
// "B.ZIP" give "C:\DLB.ZIP".
const char* const kShortPath = R"("19200","com1","N","8","1","C:\DL","")";

// The port's digit and the speed come from the record: com2 at 2400 gives "pcz 2 2400". Uploads
// pass the name as typed, less any quotes around it; Xmodem downloads put the record's path before
// it; Zmodem and Ymodem downloads carry no name at all.
const CommandCase kCommandLines[] = {
    {"upload_zmodem",
     kCom2,
     "1",
     "1",
     "C:\\UP\\A.ZIP",
     {"pcz", "2", "2400", "d", "sz", "C:\\UP\\A.ZIP"},
     "pcz 2 2400 d sz C:\\UP\\A.ZIP"},
    {"upload_ymodem",
     kCom1,
     "1",
     "2",
     "A.ZIP",
     {"pcz", "1", "2400", "d", "sy", "A.ZIP"},
     "pcz 1 2400 d sy A.ZIP"},
    {"upload_xmodem",
     kCom1,
     "1",
     "3",
     "A.ZIP",
     {"pcz", "1", "2400", "d", "sx", "A.ZIP"},
     "pcz 1 2400 d sx A.ZIP"},
    {"upload_xmodem_1k",
     kCom1,
     "1",
     "4",
     "A.ZIP",
     {"pcz", "1", "2400", "d", "s1", "A.ZIP"},
     "pcz 1 2400 d s1 A.ZIP"},
    {"upload_empty_name",
     kCom1,
     "1",
     "1",
     "",
     {"pcz", "1", "2400", "d", "sz", ""},
     "pcz 1 2400 d sz "},
    {"upload_name_with_blanks_is_one_word",
     kCom1,
     "1",
     "1",
     "\"MY FILE.ZIP\"",
     {"pcz", "1", "2400", "d", "sz", "MY FILE.ZIP"},
     "pcz 1 2400 d sz MY FILE.ZIP"},
    {"download_zmodem",
     kCom1,
     "2",
     "1",
     nullptr,
     {"pcz", "1", "2400", "d", "k", "rz", "r"},
     "pcz 1 2400 d k rz r"},
    {"download_ymodem",
     kCom2,
     "2",
     "2",
     nullptr,
     {"pcz", "2", "2400", "d", "k", "ry"},
     "pcz 2 2400 d k ry"},
    {"download_xmodem_runs_xmodem",
     kCom1,
     "2",
     "3",
     "B.ZIP",
     {"pcz", "1", "2400", "d", "k", "rx", "C:\\DOWNLOAD\\B.ZIP"},
     "pcz 1 2400 d k rx C:\\DOWNLOAD\\B.ZIP"},
    {"download_xmodem_1k",
     kCom2,
     "2",
     "4",
     "B.ZIP",
     {"pcz", "2", "2400", "d", "k", "r1", "C:\\DOWNLOAD\\B.ZIP"},
     "pcz 2 2400 d k r1 C:\\DOWNLOAD\\B.ZIP"},
    {"download_path_runs_into_the_name",
     kShortPath,
     "2",
     "3",
     "B.ZIP",
     {"pcz", "1", "19200", "d", "k", "rx", "C:\\DLB.ZIP"},
     "pcz 1 19200 d k rx C:\\DLB.ZIP"},
    {"download_empty_name_is_the_path",
     kCom1,
     "2",
     "4",
     "",
     {"pcz", "1", "2400", "d", "k", "r1", "C:\\DOWNLOAD\\"},
     "pcz 1 2400 d k r1 C:\\DOWNLOAD\\"},
};

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of their types. Without them a failure would print the struct's raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.menu; }

class CommandLines : public CommsMenu, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLines, BuiltFromTheRecordAndRunOnPage0) {
  const CommandCase& c = GetParam();
  Script script = enter(configWith(c.config));
  script.keys(c.menu).keys(c.protocol);
  // Typing a line where no prompt comes would go wrong: its first key would answer the wait for a
  // key after the transfer.
  if (c.typed) script.line(c.typed);
  // Answers the wait for a key after the transfer, so the menu can finish and return to the
  // terminal.
  script.keys("k");
  run();
  ASSERT_EQ(Sim::commands().size(), 1u);
  const Sim::Command& command = Sim::commands()[0];
  EXPECT_EQ(command.words, c.words);
  EXPECT_EQ(joinCommandWords(command.words), c.line);
  EXPECT_EQ(command.shownPage, 0);
  // Zmodem and Ymodem downloads never ask for a name.
  const bool prompted = Sim::rowText(2, 10).substr(0, 2) == "->";
  // This relies on page 2 keeping its text after a transfer; if it were cleared on the way back,
  // the prompt could no longer be seen here.
  EXPECT_EQ(prompted, c.typed != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLines, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// pcz is told the download path beside the command line, so that the files
// a Zmodem or Ymodem sender names land there too; an upload has none to tell.
TEST_F(CommsMenu, ADownloadTellsTheTransferProgramTheDownloadPath) {
  const struct {
    const char* menu;
    const char* protocol;
    const char* typed;
    std::vector<Text> settings;
  } cases[] = {
      {"2", "1", nullptr, {"ORVANE_DOWNLOAD_PATH=/home/me/dl"}},
      {"2", "2", nullptr, {"ORVANE_DOWNLOAD_PATH=/home/me/dl"}},
      {"2", "3", "B.ZIP", {"ORVANE_DOWNLOAD_PATH=/home/me/dl"}},
      {"1", "1", "A.ZIP", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + c.protocol);
    // GoogleTest has already set up the first case; the later ones need a fresh scenario, or the
    // commands of earlier cases would still be counted. The address comparison works because c is
    // a reference into the array.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    Script script = enter(configWith(R"("2400","com1","N","8","1","/home/me/dl","")"));
    script.keys(c.menu).keys(c.protocol);
    if (c.typed) script.line(c.typed);
    script.keys("k");
    run();
    ASSERT_EQ(Sim::commands().size(), 1u);
    EXPECT_EQ(Sim::commands()[0].settings, c.settings);
  }
}

TEST_F(CommsMenu, AfterTheTransferAKeyThenPage0IsCleared) {
  normalStart();
  Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
  Sim::functionKeyAt(kKey, 3);
  // No key follows the name, so the run stops while the program still waits for one, before page 0
  // is cleared.
  Script(kKey + Sim::kSecond).keys("1").keys("1").line("A.ZIP");
  Sim::stopAt(kKey + 5 * Sim::kSecond);
  run();
  EXPECT_EQ(Video::shownPage(), 0);
  bool shown = false;
  for (int row = 1; row <= 23; ++row) {
    if (Sim::rowText(0, row).starts_with("Press a key.")) {
      shown = true;
      // The low four bits of a PC text attribute are the foreground, so the mask ignores the
      // background: 0x17 and 0x07 both give 7.
      EXPECT_EQ(Sim::attrAt(0, row, 1) & 0x0F, 7) << row;
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cellsAre(0, 3, 1, "TERMINAL"));
}

TEST_F(CommsMenu, AfterTheKeyTheTerminalsPageIsBlank) {
  for (const char* download : {"", "2"}) {
    SCOPED_TRACE(*download ? "download" : "upload");
    TearDown();
    SetUp();
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    Sim::functionKeyAt(kKey, 3);
    Script script(kKey + Sim::kSecond);
    if (*download) {
      // A Zmodem download asks for no name, so the "q" queued below is the very next key.
      script.keys("2").keys("1");
    } else {
      script.keys("1").keys("1").line("A.ZIP");
    }
    script.keys("q");
    run();
    // Starts at row 2 because row 1 holds the status line, which is not blank.
    for (int row = 2; row <= 23; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
    EXPECT_EQ(sentSince(kKey), "");  // neither the menu's keys nor the last one
  }
}

TEST_F(CommsMenu, DownloadAsksForAnyKey) {
  enter().keys("2").keys("2");
  Sim::stopAt(kKey + 4 * Sim::kSecond);
  run();
  bool shown = false;
  for (int row = 1; row <= 23; ++row) shown |= Sim::rowText(0, row).starts_with("Press any key...");
  EXPECT_TRUE(shown);
}

TEST_F(CommsMenu, ExitChoicesGoBackWithoutAPromptAndKeepPage0) {
  // The same session without the menu gives page 0 as it must look.
  struct Case {
    const char* name;
    std::vector<const char*> keys;
  };
  const Case cases[] = {{"main", {"5"}}, {"upload", {"1", "5"}}, {"download", {"2", "5"}}};
  std::string expected;
  {
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    // Both the reference session and the menu sessions get this key, long after the last menu key,
    // so their pages can be compared. In the menu sessions it also proves that the terminal reads
    // and sends keys again.
    Sim::keysAt(kKey + 10 * Sim::kSecond, "z");
    run();
    // A cell takes two bytes, character and attribute, so 160 bytes skip row 1 and the comparison
    // begins at row 2, colours included.
    expected = CoreTest::pageCells(0).substr(160);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    normalStart();
    Sim::lineBytesAt(kLoopStart, "\n\nTERMINAL");
    Sim::functionKeyAt(kKey, 3);
    Script script(kKey + Sim::kSecond);
    for (const char* k : c.keys) script.keys(k);
    Sim::keysAt(kKey + 10 * Sim::kSecond, "z");
    run();
    EXPECT_EQ(CoreTest::pageCells(0).substr(160), expected);
    EXPECT_EQ(Video::shownPage(), 0);
    EXPECT_TRUE(Sim::commands().empty());
    // Page 2 was cleared on the way out.
    EXPECT_EQ(Sim::rowText(2, 1), Text(80, ' '));
    EXPECT_EQ(sentSince(kKey), "z");
  }
}

TEST_F(CommsMenu, CommandLineOver124CharactersIsNotRun) {
  // "pcz 1 2400 d sz " is 16 characters: 109 more make 125.
  enter().keys("1").keys("1").line(std::string(109, 'N')).keys("k");
  run();
  EXPECT_TRUE(Sim::commands().empty());
  // Refusing the line is handled quietly: it must not surface as an untrapped error.
  EXPECT_TRUE(Sim::untrappedReport().empty());
  // The menu goes on as after a run: the key, then the clear.
  EXPECT_EQ(Sim::keysPending(), 0);
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
}

// The longest line that still runs: 16 characters before the name and 108 in it make 124. With the
// test above it pins the limit to the exact character.
TEST_F(CommsMenu, CommandLineOf124CharactersRuns) {
  enter().keys("1").keys("1").line(std::string(108, 'N')).keys("k");
  run();
  ASSERT_EQ(Sim::commands().size(), 1u);
  EXPECT_EQ(joinCommandWords(Sim::commands()[0].words).size(), 124u);
}

TEST_F(CommsMenu, ChangedPortAndSpeedReachTheNextCommandLine) {
  // Configuration: speed 2400 -> 9600, port com1 -> com2, Enter leaves.
  Script script = enter();
  script.keys("4").line("2").line("3").line("");
  // The same script goes on after the configuration menu has closed, with no restart between, so
  // the new port and speed must come from the live record, not from values kept at start-up.
  script.functionKey(3).keys("1").keys("1").line("A.ZIP").keys("k");
  run();
  ASSERT_EQ(Sim::commands().size(), 1u);
  EXPECT_EQ(Sim::commands()[0].words, (std::vector<Text>{"pcz", "2", "9600", "d", "sz", "A.ZIP"}));
}

TEST_F(CommsMenu, QuitToDosClosesTheLineAndEndsWithStatusZero) {
  enter().keys("3").keys("never read");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(Sim::exitCount(), 1);
  EXPECT_EQ(sentSince(kKey), "");  // no hang-up, nothing at all
  EXPECT_EQ(Sim::lineEvents().back().what, "close");
  // The line closes at the very moment the "3" is read: quitting has none of the pauses that a
  // hang-up makes.
  EXPECT_EQ(Sim::lineEvents().back().at, kKey + Sim::kSecond);
}

TEST_F(CommsMenu, ConfigurationChoiceOpensTheConfigurationMenuOnPage2) {
  enter().keys("4");
  Sim::stopAt(kKey + 3 * Sim::kSecond);
  run();
  EXPECT_EQ(Video::shownPage(), 2);
  EXPECT_TRUE(cellsAre(2, 2, 30, "Configuration Menu", attr(0, 3)));
}

// A choice that names no protocol builds no command line: it never stands
// in for one that does.
TEST(TransferCommand, AChoiceThatNamesNoProtocolGivesNoWords) {
  // 0 is the value of a key that holds no number and 5 is the menus' Exit; the rest lie on both
  // sides of the valid 1 to 4, so a table lookup without a range check would be caught.
  for (int choice : {-3, -1, 0, 5, 6, 8, 1000}) {
    EXPECT_EQ(uploadCommand(choice, "A.ZIP"), std::vector<Text>{}) << choice;
    EXPECT_EQ(downloadCommand(choice, "A.ZIP"), std::vector<Text>{}) << choice;
  }
}

TEST(MenuKeys, NumericValueOfAKey) {
  struct Case {
    Text key;
    int value;
  };
  // Leading blanks, tabs and line feeds are skipped, then digits are read up to the first other
  // character, so "12x" gives 12. Anything without a number gives 0, the same as the key "0",
  // which is why no menu can use 0 as a choice. The extended key needs its explicit length of 2,
  // since it begins with a zero character that would otherwise end the string.
  const Case cases[] = {{"1", 1},
                        {"5", 5},
                        {"0", 0},
                        {"9", 9},
                        {"a", 0},
                        {" ", 0},
                        {"-", 0},
                        {Text("\0H", 2), 0},
                        {Text(1, '\xfe'), 0},
                        {" 3", 3},
                        {"\t\n4", 4},
                        {"12x", 12}};
  for (const Case& c : cases) EXPECT_EQ(MenuKeys::numericValue(c.key), c.value) << c.key;
}

}  // namespace
