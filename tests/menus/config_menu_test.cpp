// The configuration menu: its cyan screen, the six cycles, the typed fields,
// saving, and Exit with the line opened again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/config_file.h"
#include "core/main_error_trap.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "menus/config_save.h"
#include "menus_test_support.h"
#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/video.h"
#include "tests/support/small_disk.h"

namespace {

using namespace MenusTest;

// Background of the menu's page. attr takes the text colour first and the background second, so
// attr(4, kCyan) is red on cyan.
constexpr int kCyan = 3;

// Runs the whole program against a simulated clock: enter() queues the keys that open the menu, a
// test adds its lines to the script it gets back, and run() plays them. The checks afterwards read
// the screen, the session, the line events and the folder.
class ConfigMenu : public Scenario {
 protected:
  // F3, 4: the configuration menu; its lines follow one second apart.
  Script enter(const std::string& config = CoreTest::kExampleConfig) {
    normalStart(config);
    // F3 falls at kKey and the 4 one second later, so the first line a test adds comes at kKey
    // plus two seconds.
    Sim::functionKeyAt(kKey, 3);
    return Script(kKey + Sim::kSecond).keys("4");
  }
  // The run stops in the menu, waiting for the next line.
  void runUntil(const Script& script) {
    // script.at() is when the next line would come, one second after the last, so the menu has
    // handled that last line and drawn itself again before the checks look.
    Sim::stopAt(script.at());
    run();
  }
};

TEST_F(ConfigMenu, ScreenRowsAndColours) {
  runUntil(enter());
  EXPECT_EQ(Video::shownPage(), 2);
  // Built in a loop because the character takes three bytes in UTF-8, which std::string(n, c)
  // cannot repeat. The 18 match the 18 columns of the heading, and both start at column 30.
  std::string rule;
  for (int i = 0; i < 18; ++i) rule += "─";
  EXPECT_TRUE(cellsAre(2, 1, 1, std::string(80, ' '), attr(0, kCyan)));
  EXPECT_TRUE(cellsAre(2, 2, 1, std::string(29, ' ') + "Configuration Menu", attr(0, kCyan)));
  EXPECT_TRUE(cellsAre(2, 3, 1, std::string(29, ' ') + rule, attr(0, kCyan)));
  const char* rows[] = {"",
                        "      1>  ANSI Music   : ON",
                        "      2>  Baudrate     : 2400",
                        "      3>  Com port     : com1",
                        "      4>  Parity       : N",
                        "      5>  Data Bits    : 8",
                        "      6>  Stop Bits    : 1",
                        "      7>  Download Path: C:\\DOWNLOAD\\",
                        "      8>  Init String  : ",
                        "      9>  Save Configuration",
                        "      0>  Exit",
                        ""};
  for (int i = 0; i < 12; ++i) {
    // The texts in blue; the rest of each row is the cleared cyan.
    const size_t n = strlen(rows[i]);
    // Entry i stands at row 5 + i, which puts item 1 at row 6, item 7 at row 12 and item 8 at row
    // 13.
    EXPECT_TRUE(cellsAre(2, 5 + i, 1, rows[i], attr(1, kCyan))) << 5 + i;
    // strlen counts columns here because the texts are ASCII. The Baudrate text is 29 columns
    // long, so 51 blanks follow it from column 30; an empty entry gives a full row of 80.
    EXPECT_TRUE(
        cellsAre(2, 5 + i, static_cast<int>(n) + 1, std::string(80 - n, ' '), attr(0, kCyan)))
        << 5 + i;
  }
  EXPECT_TRUE(cellsAre(2, 17, 1, "      ->", attr(4, kCyan)));
  EXPECT_TRUE(cellsAre(2, 23, 1, std::string(80, ' '), attr(0, kCyan)));
  EXPECT_EQ(lineParamsOf(session.config), ",N,8,1");
}

// An item chosen n times from a starting value.
struct CycleCase {
  const char* name;
  const char* start;  // the eight fields of the file
  const char* item;
  int times;
  // A function rather than a stored config, so the expected value is built when the test asks for
  // it and the table holds plain pointers and numbers.
  TerminalConfig (*expected)();
};

// The settings of kExample field by field, so that a case states just its difference. initString
// keeps its default, which must equal the file's empty last field.
TerminalConfig example() {
  TerminalConfig c;
  c.music = 1;
  c.speed = "2400";
  c.port = "com1";
  c.parity = "N";
  c.dataBits = "8";
  c.stopBits = "1";
  c.downloadPath = "C:\\DOWNLOAD\\";
  return c;
}

// Edit is a lambda passed as a template argument, which works because it captures nothing. Each
// edit gives a function of its own without parameters, whose address fits CycleCase::expected.
template <auto Edit>
TerminalConfig exampleWith() {
  TerminalConfig c = example();
  Edit(c);
  return c;
}

const char* const kExample = R"(1,"2400","com1","N","8","1","C:\DOWNLOAD\","")";

// A value that its item knows moves to the next one and wraps at the end: from 9600 one step gives
// 19200 and two give 75. A value outside the cycle stays, and the match is exact, so 4800, COM1, a
// lower-case n and music 2 do not move. The "back" cases take as many steps as bring the start
// round again, ten for the speed and five for the parity. Numbers without an item change nothing.
const CycleCase kCycles[] = {
    {"speed_once", kExample, "2", 1, exampleWith<[](TerminalConfig& c) { c.speed = "9600"; }>},
    {"speed_ten_times_back", kExample, "2", 10, example},
    {"speed_from_9600", R"(1,"9600","com1","N","8","1","C:\DOWNLOAD\","")", "2", 1,
     exampleWith<[](TerminalConfig& c) { c.speed = "19200"; }>},
    {"speed_19200_wraps_to_75", R"(1,"9600","com1","N","8","1","C:\DOWNLOAD\","")", "2", 2,
     exampleWith<[](TerminalConfig& c) { c.speed = "75"; }>},
    {"speed_4800_stays", R"(1,"4800","com1","N","8","1","C:\DOWNLOAD\","")", "2", 3,
     exampleWith<[](TerminalConfig& c) { c.speed = "4800"; }>},
    {"speed_115200_stays", R"(1,"115200","com1","N","8","1","C:\DOWNLOAD\","")", "2", 2,
     exampleWith<[](TerminalConfig& c) { c.speed = "115200"; }>},
    {"port", kExample, "3", 1, exampleWith<[](TerminalConfig& c) { c.port = "com2"; }>},
    {"port_twice_back", kExample, "3", 2, example},
    {"port_in_capitals_stays", R"(1,"2400","COM1","N","8","1","C:\DOWNLOAD\","")", "3", 1,
     exampleWith<[](TerminalConfig& c) { c.port = "COM1"; }>},
    {"parity_five_times_back", kExample, "4", 5, example},
    {"parity_M_to_N", R"(1,"2400","com1","M","8","1","C:\DOWNLOAD\","")", "4", 1, example},
    {"parity_lower_case_stays", R"(1,"2400","com1","n","8","1","C:\DOWNLOAD\","")", "4", 2,
     exampleWith<[](TerminalConfig& c) { c.parity = "n"; }>},
    {"data_bits_8_to_5", kExample, "5", 1,
     exampleWith<[](TerminalConfig& c) { c.dataBits = "5"; }>},
    {"stop_bits_1_to_1_5", kExample, "6", 1,
     exampleWith<[](TerminalConfig& c) { c.stopBits = "1.5"; }>},
    {"stop_bits_three_times_back", kExample, "6", 3, example},
    {"music_off", kExample, "1", 1, exampleWith<[](TerminalConfig& c) { c.music = 0; }>},
    {"music_twice_back", kExample, "1", 2, example},
    {"music_2_stays", R"(2,"2400","com1","N","8","1","C:\DOWNLOAD\","")", "1", 3,
     exampleWith<[](TerminalConfig& c) { c.music = 2; }>},
    {"no_item_10", kExample, "10", 1, example},
    {"no_item_99", kExample, "99", 1, example},
    {"no_item_minus_1", kExample, "-1", 1, example},
};

// gtest finds this by argument lookup and prints the case's name in a failure instead of the bytes
// of the struct.
void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.name; }

class Cycles : public ConfigMenu, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycles, StepThroughTheRow) {
  // The start strings hold the bare record, so its line end is added here.
  Script script = enter(std::string(GetParam().start) + "\r\n");
  for (int i = 0; i < GetParam().times; ++i) script.line(GetParam().item);
  runUntil(script);
  // Comparing the whole config also catches a step that changes a neighbouring field.
  EXPECT_EQ(session.config, GetParam().expected());
  EXPECT_EQ(Sim::beeps(), 0);
  // The menu stays, drawn afresh with the field's new value.
  EXPECT_TRUE(cellsAre(2, 2, 30, "Configuration Menu"));
  // The blank after the speed proves that the number ends there, so that 75 would not pass with
  // digits left behind it.
  EXPECT_TRUE(cellsAre(2, 7, 1, "      2>  Baudrate     : " + GetParam().expected().speed + " "));
  EXPECT_EQ(
      lineParamsOf(session.config),
      "," + session.config.parity + "," + session.config.dataBits + "," + session.config.stopBits);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Items, Cycles, ::testing::ValuesIn(kCycles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigMenu, MusicLabelFollowsTheValue) {
  for (const char* music : {"1", "0", "2", "-1"}) {
    SCOPED_TRACE(music);
    // The fixture is renewed by hand for each value. gtest did the first SetUp and does the last
    // TearDown, so the pairs stay balanced.
    TearDown();
    SetUp();
    runUntil(enter(std::string(music) + R"(,"2400","com1","N","8","1","","")" + "\r\n"));
    const std::string label = std::string(music) == "1"   ? "ON"
                              : std::string(music) == "0" ? "OFF"
                                                          : "";
    // The label starts at column 26 and blanks fill the remaining 55 columns, so for 2 and -1 the
    // place must be empty.
    EXPECT_TRUE(cellsAre(
        2, 6, 1, "      1>  ANSI Music   : " + label + std::string(55 - label.size(), ' ')));
  }
}

TEST_F(ConfigMenu, EnterAloneLeavesAndSendsTheModemSetUpAgain) {
  Script script = enter();
  // Read before line() moves the script on, so this is the moment of the Enter that leaves the
  // menu.
  const Sim::Micros exitAt = script.at();
  script.line("");
  run();
  const auto& events = Sim::lineEvents();
  // An ASSERT, because the lines below index into the events and must not run when there are
  // fewer.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].what, "close");
  EXPECT_EQ(events[1].at, exitAt);
  EXPECT_EQ(events[2].what, "open com1:2400,N,8,1,RB3072");
  EXPECT_EQ(sentSince(kKey), "\r\rATE1\r\rate1\r\r");
  // The last byte goes out after two waits of 18 ticks, counted from the Enter.
  EXPECT_EQ(Sim::sent().back().at, exitAt + 2 * Sim::ticks(18));
  EXPECT_EQ(Video::shownPage(), 0);
  EXPECT_EQ(session.comSpec, "com1:2400,N,8,1");
  // Page 2 was cleared in the colours then in force, red on cyan.
  EXPECT_TRUE(cellsAre(2, 2, 1, std::string(80, ' '), attr(4, kCyan)));
}

TEST_F(ConfigMenu, ExitAppliesTheEditedSettings) {
  // One step each: 2400 to 9600, com1 to com2 and 1 to 1.5 stop bits. The new values must then
  // agree in the opened line, the session and the status row.
  enter().line("2").line("3").line("6").line("0");
  run();
  EXPECT_EQ(Sim::lineEvents().back().what, "open com2:9600,N,8,1.5,RB3072");
  EXPECT_EQ(session.comSpec, "com2:9600,N,8,1.5");
  EXPECT_TRUE(cellsAre(0, 1, 1, " Echo ON | com2:9600,N,8,1.5 |"));
}

TEST_F(ConfigMenu, ParityWithEightDataBitsIsRefusedByTheLineAtExit) {
  // One step takes the parity from N to E while the data bits stay at 8. The failed opening must
  // not surface as an untrapped error, and the setting is kept as chosen.
  enter().line("4").line("0");
  run();
  EXPECT_FALSE(SerialLine::isOpen());
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_EQ(session.config.parity, "E");
}

TEST_F(ConfigMenu, DownloadPathPromptAtRow18) {
  Script script = enter().keys("7");
  script.keys("\r");  // Enter after the choice 7
  // The path is typed without Enter and the run stops just after it, so the prompt is seen with
  // the typed text still behind it.
  Sim::keysAt(script.at(), "/home/dl/");
  Sim::stopAt(script.at() + 1);
  run();
  EXPECT_TRUE(
      cellsAre(2, 18, 12, "Enter Download Path (I.E. C:\\DOWNLOAD\\):/home/dl/", attr(0, kCyan)));
}

TEST_F(ConfigMenu, InitStringPromptAtRow19) {
  Script script = enter().line("8");
  Sim::keysAt(script.at(), "ATZ");
  Sim::stopAt(script.at() + 1);
  run();
  EXPECT_TRUE(cellsAre(2, 19, 12, "Enter Init String:ATZ", attr(0, kCyan)));
}

struct TypedCase {
  const char* name;
  const char* item;
  const char* typed;
  // A pointer to member lets one test body read whichever field the case is about.
  Text TerminalConfig::*field;
  const char* stored;  // nullptr: refused, the field unchanged
};

// A double quote inside the text is refused, as it would end the quoted field in the file. Quotes
// around the whole text are taken off and protect a comma, so "AT&F,X4" is stored as AT&F,X4.
const TypedCase kTyped[] = {
    {"path", "7", "/home/me/dl/", &TerminalConfig::downloadPath, "/home/me/dl/"},
    {"path_without_separator_as_typed", "7", "C:\\DL", &TerminalConfig::downloadPath, "C:\\DL"},
    {"path_empty", "7", "", &TerminalConfig::downloadPath, ""},
    {"path_with_a_quote_refused", "7", "C:\\A\"B\\", &TerminalConfig::downloadPath, nullptr},
    {"init", "8", "ATZ", &TerminalConfig::initString, "ATZ"},
    {"init_with_comma_in_quotes", "8", "\"AT&F,X4\"", &TerminalConfig::initString, "AT&F,X4"},
    {"init_with_a_quote_refused", "8", "AT\"Z", &TerminalConfig::initString, nullptr},
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedFields : public ConfigMenu, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedFields, StoredAsTypedOrRefused) {
  const TypedCase& c = GetParam();
  // The file starts with ATH as its init string, so that a refused entry, which leaves ATH, can be
  // told from one that emptied the field.
  runUntil(enter(R"(1,"2400","com1","N","8","1","C:\DOWNLOAD\","ATH")"
                 "\r\n")
               .line(c.item)
               .line(c.typed));
  const Text before = c.field == &TerminalConfig::downloadPath ? "C:\\DOWNLOAD\\" : "ATH";
  EXPECT_EQ(session.config.*c.field, c.stored ? Text(c.stored) : before);
  EXPECT_EQ(Sim::beeps(), c.stored ? 0 : 1);
  // Item 7 is at row 12 and item 8 at row 13. Their values start at column 26, after a label of 25
  // columns.
  const int row = c.field == &TerminalConfig::downloadPath ? 12 : 13;
  EXPECT_TRUE(cellsAre(2, row, 26, session.config.*c.field));
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedFields, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigMenu, SaveWritesTheRecordByteForByte) {
  enter()
      .line("1")
      .line("2")
      .line("7")
      .line("/home/me/dl/")
      .line("8")
      .line("\"AT&F,X4\"")
      .line("9");
  run();
  // Music is a bare number and the other seven fields are quoted, which is what keeps the comma in
  // the init string from splitting it.
  EXPECT_EQ(dir().read("qxcfg.dat"),
            "0,\"9600\",\"com1\",\"N\",\"8\",\"1\",\"/home/me/dl/\",\"AT&F,X4\"\r\n");
  // A finished save must leave no temporary file beside the configuration.
  for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  EXPECT_EQ(Sim::beeps(), 0);
}

TEST_F(ConfigMenu, SaveOfTheExampleGivesThe47ByteFile) {
  dir().write("qxcfg.dat", "");
  enter().line("9");
  run();
  EXPECT_EQ(dir().read("qxcfg.dat"), CoreTest::kExampleConfig);
  // The number and its comma take 2 bytes, the next five fields 7, 7, 4, 4 and 4, the path 15, the
  // empty field 2 and the line end 2, together 47.
  EXPECT_EQ(CoreTest::kExampleConfig.size(), 47u);
}

TEST_F(ConfigMenu, LeavingDoesNotSave) {
  enter().line("2").line("0");
  run();
  // The speed was stepped to 9600 in the session, yet the file still says 2400.
  EXPECT_EQ(dir().read("qxcfg.dat"), CoreTest::kExampleConfig);
}

constexpr int kWhite = 15, kRed = 4;
const char* const kNotRegular = "Not saved: it is not a regular file. Press a key.";

// The configuration file a link to a device, after it was read: a save must
// leave the device alone.
void linkToNull(const TempDir& dir) {
  // The old name has to go first, since create_symlink fails when it exists.
  std::filesystem::remove(dir.path() + "/qxcfg.dat");
  std::filesystem::create_symlink("/dev/null", dir.path() + "/qxcfg.dat");
}

bool isCharacterDevice(const std::string& name) {
  struct stat st {};
  // stat follows links, so a link to a device counts as the device. A name that cannot be looked
  // up gives false.
  return stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(ConfigMenu, FailedSaveKeepsTheOldFileAndSaysSoUntilAKey) {
  Script script = enter();
  script.line("2");
  // Half a second before the 9, so the menu has already read the file and handled the 2, and the
  // save is the first to meet the link.
  Sim::actionAt(script.at() - Sim::kSecond / 2, [&] { linkToNull(dir()); });
  script.line("9");
  // Long after, with no key: the message is still there.
  Sim::stopAt(script.at() + 30 * Sim::kSecond);
  run();
  EXPECT_TRUE(isCharacterDevice("/dev/null"));
  // A save that renamed a new file over the name would have replaced the link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir().path() + "/qxcfg.dat"));
  EXPECT_EQ(Sim::beeps(), 1);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  EXPECT_TRUE(cellsAre(2, 19, 12, kNotRegular, attr(kWhite, kRed)));
  EXPECT_TRUE(cellsAre(2, 2, 30, "Configuration Menu"));
}

TEST_F(ConfigMenu, AfterAFailedSaveAKeyGoesBackToTheMenu) {
  Script script = enter();
  script.line("2");
  Sim::actionAt(script.at() - Sim::kSecond / 2, [&] { linkToNull(dir()); });
  script.line("9").keys("x");
  runUntil(script);
  // The key only took the message away: the menu is drawn afresh, waiting
  // for a choice with nothing typed yet.
  EXPECT_EQ(Sim::rowText(2, 19), Text(80, ' '));
  EXPECT_TRUE(cellsAre(2, 2, 30, "Configuration Menu"));
  EXPECT_TRUE(cellsAre(2, 7, 1, "      2>  Baudrate     : 9600 "));
  // Together with the empty key queue below, this shows that x was used up by the message and did
  // not land in the prompt as a choice.
  EXPECT_EQ(Sim::rowText(2, 17), "      ->" + Text(72, ' '));
  EXPECT_EQ(Sim::keysPending(), 0);
}

// The message itself, which the menu's redraw wipes at once.
class SaveMessage : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    // Errors raised by a save need the program's own handler here, as no run of the program
    // installs it.
    ErrorTrap::setHandler(mainErrorTrap);
    session.config = example();
    Console::selectPages(2, 2);
    Console::setTextArea(1, 23);
    Console::setColours(4, 3);
  }
};

TEST_F(SaveMessage, ShownAtRow19WhenSaved) {
  saveConfiguration();
  EXPECT_TRUE(cellsAre(2, 19, 12, "Configuration Saved.", attr(0, kCyan)));
  EXPECT_EQ(dir().read("qxcfg.dat"), CoreTest::kExampleConfig);
  EXPECT_EQ(Sim::beeps(), 0);
}

// A save that fails: the old file as it was, the beep, and in the success
// message's place the reason, kept until a key.
struct FailedSave {
  const char* name;
  // Spoils the save in the test's folder; false when this machine cannot.
  std::function<bool(const TempDir&, std::unique_ptr<SmallDisk>&)> spoil;
  const char* message;
};

// The configuration file on a small disk of its own, then `spoil` done to
// the disk; false when this machine cannot mount one.
bool onSmallDisk(std::unique_ptr<SmallDisk>& disk, void (SmallDisk::*spoil)() const) {
  disk = std::make_unique<SmallDisk>("disk");
  if (!disk->mounted()) return false;
  session.choices.configFile = "disk/qxcfg.dat";
  // Written before the disk is spoilt, since a full or read-only disk would not take it. This is
  // the old file that the save must keep.
  writeConfigFile(session.configFile(), example());
  ((*disk).*spoil)();
  return true;
}

const FailedSave kFailedSaves[] = {
    {"the_name_is_a_link_to_a_device",
     [](const TempDir& dir, std::unique_ptr<SmallDisk>&) {
       linkToNull(dir);
       return true;
     },
     kNotRegular},
    {"the_name_is_a_folder",
     [](const TempDir& dir, std::unique_ptr<SmallDisk>&) {
       std::filesystem::remove(dir.path() + "/qxcfg.dat");
       return std::filesystem::create_directory(dir.path() + "/qxcfg.dat");
     },
     kNotRegular},
    {"the_folder_does_not_exist",
     [](const TempDir&, std::unique_ptr<SmallDisk>&) {
       session.choices.configFile = "gone/qxcfg.dat";
       return true;
     },
     "Not saved: the folder does not exist. Press a key."},
    {"a_full_disk",
     [](const TempDir&, std::unique_ptr<SmallDisk>& disk) {
       return onSmallDisk(disk, &SmallDisk::fill);
     },
     "Not saved: the disk is full. Press a key."},
    {"a_read_only_disk",
     [](const TempDir&, std::unique_ptr<SmallDisk>& disk) {
       return onSmallDisk(disk, &SmallDisk::makeReadOnly);
     },
     "Not saved: permission denied (read-only folder or disk). Press a key."},
};

class SaveFailure : public SaveMessage, public ::testing::WithParamInterface<FailedSave> {
 protected:
  void TearDown() override {
    // The disk lies inside the test's folder, so it goes before the base class takes the fixture
    // down.
    disk_.reset();
    SaveMessage::TearDown();
  }
  std::unique_ptr<SmallDisk> disk_;
};

TEST_P(SaveFailure, SaysWhyUntilAKey) {
  const FailedSave& c = GetParam();
  writeConfig("old");
  if (!c.spoil(dir(), disk_)) GTEST_SKIP() << SmallDisk::kNeedsRoot;
  // Read after the spoiling, which may have changed the path. A link to a device, a folder or a
  // missing file leaves this empty, and the comparison at the end is then skipped.
  const std::string before = std::filesystem::is_regular_file(session.configFile())
                                 ? dir().read(session.configFile())
                                 : std::string();
  // Far enough ahead that a save which returned without waiting would leave the clock short of it.
  const Sim::Micros key = Sim::now() + 20 * Sim::kSecond;
  Sim::keysAt(key, "x");
  saveConfiguration();
  EXPECT_GE(Sim::now(), key);  // it waited for the key
  EXPECT_EQ(Sim::keysPending(), 0);
  EXPECT_TRUE(cellsAre(2, 19, 12, c.message, attr(kWhite, kRed)));
  EXPECT_EQ(Sim::beeps(), 1);
  EXPECT_TRUE(Sim::untrappedReport().empty());
  if (!before.empty()) {
    EXPECT_EQ(dir().read(session.configFile()), before);
  }
}

void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Table, SaveFailure, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
