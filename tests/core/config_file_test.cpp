// The configuration file: reading every form of record the file can hold,
// and writing the exact bytes the configuration menu's save produces.
#include "core/config_file.h"

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "emulator/display_emulator.h"

namespace {

using CoreTest::kExampleConfig;
using CoreTest::Scenario;

// Configuration records go through reading, writing and start-up here, and the outcome is compared
// as whole records, exact bytes or the state of the line. Two tables drive the parameterised
// suites: one calls readConfigFile directly and checks the record and the error, the other runs
// the program and checks the COM spec and how the line was opened. The single tests cover writing,
// round trips and what start-up makes of damaged records. Arguments here follow the order of the
// fields in the file.
TerminalConfig record(int16_t music, Text speed, Text port, Text parity, Text dataBits,
                      Text stopBits, Text downloadPath, Text initString) {
  TerminalConfig c;
  c.music = music;
  c.speed = speed;
  c.port = port;
  c.parity = parity;
  c.dataBits = dataBits;
  c.stopBits = stopBits;
  c.downloadPath = downloadPath;
  c.initString = initString;
  return c;
}

const TerminalConfig kExample = record(1, "2400", "com1", "N", "8", "1", "C:\\DOWNLOAD\\", "");

struct ReadCase {
  const char* name;
  std::string bytes;
  // Also holds after an error: fields read before it keep their values, the rest stay as in a new
  // record.
  TerminalConfig expected;
  int error;  // 0, or the error that stops the reading
};

// A comma or a carriage return with line feed ends an unquoted field, while a lone line feed is
// dropped: 24, line feed, 00 reads as 2400. A quoted text ends at the next quote, so "AT"X"" gives
// AT. Music has to fit 16 signed bits: 32767 is read, 40000 overflows and leaves the whole record
// untouched, since music comes first.
const ReadCase kReadCases[] = {
    {"quoted", kExampleConfig, kExample, 0},
    {"unquoted", "1,2400,com1,N,8,1,C:\\DOWNLOAD\\,\r\n", kExample, 0},
    {"blanks around unquoted texts are dropped, inside quotes kept",
     " 1 , 2400 ,com1, N ,8,  1  , C:\\DOWNLOAD\\ ,\"  AT Z  \"\r\n",
     record(1, "2400", "com1", "N", "8", "1", "C:\\DOWNLOAD\\", "  AT Z  "), 0},
    {"fields on separate lines", "1\r\n2400\r\ncom1\r\nN\r\n8\r\n1\r\nC:\\DL\\\r\nATZ\r\n",
     record(1, "2400", "com1", "N", "8", "1", "C:\\DL\\", "ATZ"), 0},
    {"mixed quoted and unquoted", "0,\"9600\",com2,\"E\",7,\"2\",,\"ATX4\"\r\n",
     record(0, "9600", "com2", "E", "7", "2", "", "ATX4"), 0},
    {"no line end after the last field", "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"ATZ\"",
     record(1, "2400", "com1", "N", "8", "1", "", "ATZ"), 0},
    {"line feeds inside an unquoted text are dropped", "1,24\n00,com1,N,8,1,,ATZ\r\n",
     record(1, "2400", "com1", "N", "8", "1", "", "ATZ"), 0},
    {"commas and line ends inside quotes belong to the text",
     "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"a,b\r\nc\",\"AT&F,S0=1\"\r\n",
     record(1, "2400", "com1", "N", "8", "1", "a,b\r\nc", "AT&F,S0=1"), 0},
    {"a double quote ends the text", "1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"AT\"X\"\"\r\n",
     record(1, "2400", "com1", "N", "8", "1", "", "AT"), 0},
    {"music 2", "2,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n",
     record(2, "2400", "com1", "N", "8", "1", "", ""), 0},
    {"negative music", "-1,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n",
     record(-1, "2400", "com1", "N", "8", "1", "", ""), 0},
    {"only the first three fields", "1,\"2400\",\"com1\"\r\n",
     record(1, "2400", "com1", "", "", "", "", ""), HostErrorNumber::InputPastEnd},
    {"character 26 ends the file", "1,\"2400\",\"com1\"\x1a,\"N\",\"8\",\"1\",\"\",\"\"\r\n",
     record(1, "2400", "com1", "", "", "", "", ""), HostErrorNumber::InputPastEnd},
    {"empty file", "", TerminalConfig{}, HostErrorNumber::InputPastEnd},
    {"music out of range", "40000,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n",
     TerminalConfig{}, HostErrorNumber::Overflow},
    {"largest music", "32767,2400,com1,N,8,1,,\r\n",
     record(32767, "2400", "com1", "N", "8", "1", "", ""), 0},
};

class ConfigRead : public Scenario, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConfigRead, ReadsTheRecord) {
  const ReadCase& c = GetParam();
  writeConfig(c.bytes);
  // Starts out empty, so a field the reader never reached compares as empty.
  TerminalConfig config;
  // Stays 0 when nothing is thrown, which is what the good records expect.
  int error = 0;
  try {
    readConfigFile(kConfigFileName, config);
  } catch (const HostError& e) {
    error = e.number;
  }
  EXPECT_EQ(error, c.error);
  // Compared after a failure too: a file with three fields must leave exactly those three set.
  EXPECT_EQ(config, c.expected);
  // The file is closed whatever happened: the channel can be opened again.
  EXPECT_NO_THROW(DataFile::open(kConfigFileName, DataFile::Mode::Read, DataChannel::Config));
  // Leaves the channel free again after the check above opened it.
  DataFile::close(DataChannel::Config);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigRead, ::testing::ValuesIn(kReadCases), [](const auto& info) {
  // GoogleTest wants letters, digits and underscores in case names, so "music 2" becomes music_2.
  // Names must stay distinct after this change, or the suite cannot register them.
  std::string name;
  for (char ch : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

class ConfigFile : public Scenario {};

TEST_F(ConfigFile, MissingFileIsFileNotFound) {
  TerminalConfig config;
  try {
    readConfigFile(kConfigFileName, config);
    // Reached only if the read returns normally; without it a missing file that raised no error
    // would pass.
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.number, HostErrorNumber::FileNotFound);
  }
}

TEST_F(ConfigFile, WritesTheExampleByteForByte) {
  writeConfigFile(kConfigFileName, kExample);
  const std::string bytes = dir().read("qxcfg.dat");
  // With its seven commas, the quotes and the final carriage return and line feed, the example
  // comes to 47 bytes. The size is checked first, so a lost line end shows up plainly.
  EXPECT_EQ(bytes.size(), 47u);
  EXPECT_EQ(bytes, kExampleConfig);
}

TEST_F(ConfigFile, WritesNumbersBareAndEveryTextQuoted) {
  // Music is the one field written as a number; the speed and the stop bits 1.5 look like numbers
  // but are texts and get quotes.
  writeConfigFile(kConfigFileName, record(-5, "19200", "com2", "M", "5", "1.5", "", "AT&F,S0=1"));
  EXPECT_EQ(dir().read("qxcfg.dat"),
            "-5,\"19200\",\"com2\",\"M\",\"5\",\"1.5\",\"\",\"AT&F,S0=1\"\r\n");
}

TEST_F(ConfigFile, SavedRecordReadsBackWhole) {
  // The comma in the path and the blanks around the init string survive only inside quotes:
  // unquoted, the comma would split the field and the blanks would be dropped.
  const TerminalConfig saved =
      record(0, "9600", "com2", "E", "7", "2", "D:\\FILES, NEW\\", " ATS0=1, &C1 ");
  writeConfigFile(kConfigFileName, saved);
  TerminalConfig loaded;
  readConfigFile(kConfigFileName, loaded);
  EXPECT_EQ(loaded, saved);
}

TEST_F(ConfigFile, InitStringWithAQuoteComesBackCut) {
  // The reader stops at the first quote inside the text, so only the AT before it comes back. Such
  // a string does not survive a save and a load.
  writeConfigFile(kConfigFileName, record(1, "2400", "com1", "N", "8", "1", "", "AT\"Q\""));
  TerminalConfig loaded;
  readConfigFile(kConfigFileName, loaded);
  EXPECT_EQ(loaded.initString, "AT");
}

TEST_F(ConfigFile, WritingReplacesTheWholeFile) {
  // 500 bytes are far more than the 47 written next, so a write that did not shorten the file
  // would leave x's behind.
  writeConfig(std::string(500, 'x'));
  writeConfigFile(kConfigFileName, kExample);
  EXPECT_EQ(dir().read("qxcfg.dat"), kExampleConfig);
}

// Through start-up: what the record does to the line and the emulator.
struct StartCase {
  const char* name;
  std::string bytes;
  Text comSpec;
  Text openEvent;  // empty: the line does not open
};

// The expected COM spec is the one kept in the session; the opening event carries RB3072 after it.
// Missing fields leave their commas standing, as in com1:2400,,, and the line still opens.
const StartCase kStartCases[] = {
    {"quoted", kExampleConfig, "com1:2400,N,8,1", "open com1:2400,N,8,1,RB3072"},
    {"unquoted", "1,2400,com1,N,8,1,C:\\DOWNLOAD\\,\r\n", "com1:2400,N,8,1",
     "open com1:2400,N,8,1,RB3072"},
    {"second port and other settings", "0,\"9600\",\"com2\",\"E\",\"7\",\"2\",\"\",\"ATZ\"\r\n",
     "com2:9600,E,7,2", "open com2:9600,E,7,2,RB3072"},
    // Empty line settings take the serial service's defaults.
    {"short file", "1,\"2400\",\"com1\"\r\n", "com1:2400,,,", "open com1:2400,,,,RB3072"},
    {"settings the line refuses", "1,\"2400\",\"com1\",\"E\",\"8\",\"1\",\"\",\"\"\r\n",
     "com1:2400,E,8,1", ""},
};

class ConfigStart : public Scenario, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ConfigStart, BuildsComSpecAndOpensTheLine) {
  const StartCase& c = GetParam();
  // The case's bytes become the configuration file, so the record takes the same way in as in a
  // real start.
  normalStart(c.bytes);
  run();
  EXPECT_EQ(session.comSpec, c.comSpec);
  // Even parity with 8 data bits is refused: the COM spec is built all the same, but the line
  // records no event at all.
  if (c.openEvent.empty()) {
    EXPECT_TRUE(Sim::lineEvents().empty());
  } else {
    ASSERT_FALSE(Sim::lineEvents().empty());
    // Opening has to be the first event; others may follow it.
    EXPECT_EQ(Sim::lineEvents().front().what, c.openEvent);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST_F(ConfigFile, ShortFileLeavesThreeCommasAsLineParams) {
  normalStart("1,\"2400\",\"com1\"\r\n");
  run();
  // Each of the three settings has its comma in front, so three empty ones give three commas and
  // nothing else.
  EXPECT_EQ(lineParamsOf(session.config), ",,,");
  EXPECT_EQ(session.config.parity, "");
  EXPECT_EQ(session.config.initString, "");
}

TEST_F(ConfigFile, MusicValueGoesToTheEmulatorUnchanged) {
  for (int music : {2, 0, -1}) {
    SCOPED_TRACE(music);
    // Each value gets a fresh simulator, so nothing from the run before can decide the result.
    Sim::reset();
    normalStart(std::to_string(music) + ",\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n");
    run();
    // Any value but zero turns music on: 2 and -1 do, 0 does not.
    EXPECT_EQ(DisplayEmulator::screen().musicEnabled, music != 0);
  }
}

TEST_F(ConfigFile, OverflowingMusicLeavesTheRestUnreadAndStartsAnyway) {
  // 99999 does not fit the 16-bit music field. Being the first field, it stops the reading before
  // anything is stored.
  normalStart("99999,\"2400\",\"com1\",\"N\",\"8\",\"1\",\"\",\"\"\r\n");
  run();
  EXPECT_EQ(session.config, TerminalConfig{});
  EXPECT_FALSE(DisplayEmulator::screen().musicEnabled);
  // The error was trapped and its handling is over: the trap is free again and nothing was
  // reported as untrapped.
  EXPECT_FALSE(ErrorTrap::busy());
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

}  // namespace
