// The command line of orvane read as a table of cases: every option, values
// refused, unknown options, each form of address, too many addresses.
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/run_options.h"
#include "host/sim/sim.h"
#include "tests/support/command_line_checks.h"
#include "tests/support/param_names.h"

namespace {

// What a run chose.
struct Run {
  std::string line = {};
  std::string speed = {};
  std::string configFile = {};
  std::string dial = {};
  bool quietAnsi = false;
  size_t scrollback = 2000;
  std::string capture = {};
  bool zmodemAuto = true;
  std::string flow = "modem";
  std::string log = {};
  bool logTyped = false;
};
using Case = CommandLineChecks::Case<Run>;

constexpr int kRuns = -1;  // the status of a case the program runs from
const std::string kSeeHelp = "orvane --help lists the options.\n";
const std::string kForms =
    "Give telnet://host[:port], ssh://[user@]host[:port], rlogin://host, telnets://host,\n"
    "host:port or the name of a dialing-directory entry.\n";
const std::string kWrongPort = "the port must be a number from 1 to 65535\n";
const std::string kDevices =
    "Give a serial device such as /dev/ttyUSB0 or /dev/ttyS0, auto for the USB adapter plugged "
    "in last, or modem for the built-in modem.\n";
const std::string kSpeeds =
    "Give a whole number of bits per second from 50 to 4000000, such as 115200.\n";
const std::string kFlows = "The flow controls are modem, none, rtscts and xonxoff.\n";
const std::string kAnsiModes = "The modes are faithful and quiet.\n";
const std::string kScrollbackHint = "Give a number from 0 (keep none) to 1000000.\n";
const std::string kConfigHint =
    "Give the path of a configuration file; it is made when you save.\n";

const Case kCases[] = {
    {{}, kRuns, "", "", {"", "", "", ""}},
    // Help and version end the reading at once, whatever follows.
    {{"-h"}, 0, "Usage: orvane [options] [ADDRESS]\n", ""},
    {{"--help", "--bogus", "a", "b"}, 0, "Usage: orvane [options] [ADDRESS]\n", ""},
    {{"-hV"}, 0, "Usage: orvane [options] [ADDRESS]\n", ""},
    {{"-V"}, 0, "Orvane 0.95 Beta\nBuilt with ncursesw ", ""},
    {{"--version"}, 0, "Orvane 0.95 Beta\n", ""},
    {{"--bogus", "--help"}, 2, "", "orvane: unknown option --bogus\n" + kSeeHelp},
    {{"-x"}, 2, "", "orvane: unknown option -x\n" + kSeeHelp},
    {{"-sx"}, 2, "", "orvane: --speed x: not a speed the line can use\n" + kSpeeds},
    {{"--help=yes"}, 2, "", "orvane: --help takes no value\n" + kSeeHelp},
    // The line.
    {{"-l", "/dev/null"}, kRuns, "", "", {"/dev/null"}},
    {{"--line=MODEM"}, kRuns, "", "", {"modem"}},
    {{"--line", "modem", "-l", "/dev/zero"}, kRuns, "", "", {"/dev/zero"}},
    {{"--line", "auto"}, kRuns, "", "", {"auto"}},
    {{"-lAUTO"}, kRuns, "", "", {"auto"}},
    {{"-l"}, 2, "", "orvane: --line needs a value (PATH)\n" + kSeeHelp},
    {{"-l", "/dev/orvane-none"},
     2,
     "",
     "orvane: --line /dev/orvane-none: No such file or directory\n" + kDevices},
    {{"--line", "."}, 2, "", "orvane: --line .: not a serial device\n" + kDevices},
    {{"--line="}, 2, "", "orvane: --line : no device named\n" + kDevices},
    // The speed: the line's own list, written as the line writes it.
    {{"-s", "9600"}, kRuns, "", "", {"", "9600"}},
    {{"-s19200"}, kRuns, "", "", {"", "19200"}},
    {{"--speed=075"}, kRuns, "", "", {"", "75"}},
    {{"--speed", "1234"}, kRuns, "", "", {"", "1234"}},
    {{"-s", "115200"}, kRuns, "", "", {"", "115200"}},
    {{"-s", "4000000"}, kRuns, "", "", {"", "4000000"}},
    {{"-s", "4000001"}, 2, "", "orvane: --speed 4000001: not a speed the line can use\n" + kSpeeds},
    {{"-s", "49"}, 2, "", "orvane: --speed 49: not a speed the line can use\n" + kSpeeds},
    {{"--speed", "-9600"},
     2,
     "",
     "orvane: --speed -9600: not a speed the line can use\n" + kSpeeds},
    {{"-s", "38400"}, kRuns, "", "", {"", "38400"}},
    {{"-s"}, 2, "", "orvane: --speed needs a value (N)\n" + kSeeHelp},
    // The flow control.
    {{"--flow", "none"}, kRuns, "", "", {.flow = "none"}},
    {{"--flow=RTSCTS"}, kRuns, "", "", {.flow = "rtscts"}},
    {{"--flow", "none", "--flow", "xonxoff"}, kRuns, "", "", {.flow = "xonxoff"}},
    {{"--flow", "modem"}, kRuns, "", "", {.flow = "modem"}},
    {{"--flow", "cts"}, 2, "", "orvane: --flow cts: not a flow control\n" + kFlows},
    {{"--flow"}, 2, "", "orvane: --flow needs a value (MODE)\n" + kSeeHelp},
    // The configuration file: it need not exist yet, its folder must.
    {{"-C", "other.dat"}, kRuns, "", "", {"", "", "other.dat"}},
    {{"--config=sub/new.dat"}, kRuns, "", "", {"", "", "sub/new.dat"}},
    {{"-C", "sub"}, 2, "", "orvane: --config sub: a folder, not a file\n" + kConfigHint},
    {{"-C", "/dev/null"},
     2,
     "",
     "orvane: --config /dev/null: not a regular file (a device or a pipe)\n" + kConfigHint},
    {{"-C", "/dev/zero"},
     2,
     "",
     "orvane: --config /dev/zero: not a regular file (a device or a pipe)\n" + kConfigHint},
    {{"-C", "big.dat"},
     2,
     "",
     "orvane: --config big.dat: over 64 KB, no configuration file\n" + kConfigHint},
    {{"-C", "none/x.dat"}, 2, "", "orvane: --config none/x.dat: no folder none\n" + kConfigHint},
    {{"--config", ""}, 2, "", "orvane: --config needs a file name\n" + kConfigHint},
    // The emulator's mode.
    {{"--ansi", "quiet"}, kRuns, "", "", {"", "", "", "", true}},
    {{"--ansi=quiet", "--ansi=faithful"}, kRuns, "", "", {"", "", "", "", false}},
    {{"--ansi", "loud"}, 2, "", "orvane: --ansi loud: not a mode\n" + kAnsiModes},
    {{"--ansi"}, 2, "", "orvane: --ansi needs a value (MODE)\n" + kSeeHelp},
    // The scrollback's length and the capture file (opened later, at start).
    {{"--scrollback", "500"}, kRuns, "", "", {"", "", "", "", {}, 500}},
    {{"--scrollback=0"}, kRuns, "", "", {"", "", "", "", {}, 0}},
    {{"--scrollback", "1000000"}, kRuns, "", "", {"", "", "", "", {}, 1000000}},
    {{"--scrollback", "1000001"},
     2,
     "",
     "orvane: --scrollback 1000001: not a number of lines\n" + kScrollbackHint},
    {{"--scrollback", "-5"},
     2,
     "",
     "orvane: --scrollback -5: not a number of lines\n" + kScrollbackHint},
    {{"--scrollback="}, 2, "", "orvane: --scrollback : not a number of lines\n" + kScrollbackHint},
    // Zmodem that starts by itself, on unless switched off.
    {{"--zmodem-auto", "off"}, kRuns, "", "", {.zmodemAuto = false}},
    {{"--zmodem-auto=OFF", "--zmodem-auto", "On"}, kRuns, "", "", {}},
    {{"--zmodem-auto", "no"},
     2,
     "",
     "orvane: --zmodem-auto no: neither on nor off\nGive on or off.\n"},
    {{"--capture", "session.cap"}, kRuns, "", "", {"", "", "", "", {}, 2000, "session.cap"}},
    {{"--capture="},
     2,
     "",
     "orvane: --capture needs a file name\nGive the file to append the session to.\n"},
    // The log.
    {{"--log", "board.log"}, kRuns, "", "", {.log = "board.log"}},
    {{"--log=b.log", "--log-typed"}, kRuns, "", "", {.log = "b.log", .logTyped = true}},
    {{"--log="},
     2,
     "",
     "orvane: --log needs a file name\nGive the file to append the session to.\n"},
    {{"--log-typed=yes"}, 2, "", "orvane: --log-typed takes no value\n" + kSeeHelp},
    // Addresses.
    {{"telnet://127.0.0.1:2323"}, kRuns, "", "", {"", "", "", "127.0.0.1:2323"}},
    {{"TELNET://bbs.example.org/"}, kRuns, "", "", {"", "", "", "bbs.example.org"}},
    {{"telnet://[::1]:23"}, kRuns, "", "", {"", "", "", "[::1]:23"}},
    {{"bbs.example.org:2323"}, kRuns, "", "", {"", "", "", "bbs.example.org:2323"}},
    {{"lighthouse bbs"}, kRuns, "", "", {"", "", "", "127.0.0.1:2323"}},
    {{"-s", "9600", "Home Board", "-l", "modem"}, kRuns, "", "", {"modem", "9600", "", "5550199"}},
    {{"-C", "sub/o.dat", "Home Board"}, kRuns, "", "", {"", "", "sub/o.dat", "10.0.0.9:23"}},
    {{"--", "-s"},
     2,
     "",
     "orvane: -s: no such entry in the dialing directory (dial.dir)\n" + kForms},
    // A sound host with a port that is not 1 to 65535: the port is named as
    // what is wrong, with or without telnet://.
    {{"telnet://bbs.example.org:99999"},
     2,
     "",
     "orvane: telnet://bbs.example.org:99999: " + kWrongPort + kForms},
    {{"127.0.0.1:0"}, 2, "", "orvane: 127.0.0.1:0: " + kWrongPort + kForms},
    {{"bbs.example.org:99999"}, 2, "", "orvane: bbs.example.org:99999: " + kWrongPort + kForms},
    {{"bbs.example.org:23x"}, 2, "", "orvane: bbs.example.org:23x: " + kWrongPort + kForms},
    {{"bbs.example.org:"}, 2, "", "orvane: bbs.example.org:: " + kWrongPort + kForms},
    {{"[::1]:65536"}, 2, "", "orvane: [::1]:65536: " + kWrongPort + kForms},
    {{"telnet://10.0.0.9:-23"}, 2, "", "orvane: telnet://10.0.0.9:-23: " + kWrongPort + kForms},
    // The highest port is a port.
    {{"bbs.example.org:65535"}, kRuns, "", "", {"", "", "", "bbs.example.org:65535"}},
    // A name with a colon and words after it is a directory name, not a port.
    {{"Club: Lighthouse"},
     2,
     "",
     "orvane: Club: Lighthouse: no such entry in the dialing directory (dial.dir)\n" + kForms},
    {{"telnet://bbs example:23"},
     2,
     "",
     "orvane: telnet://bbs example:23: not a host and port\n" + kForms},
    {{"telnet://"}, 2, "", "orvane: telnet://: not a host and port\n" + kForms},
    // Only letters compare without their case: Ctrl-Z is not a colon.
    {{"telnet\x1a//bbs"},
     2,
     "",
     "orvane: telnet\x1a//bbs: no such entry in the dialing directory (dial.dir)\n" + kForms},
    {{"gopher://bbs.example.org"},
     2,
     "",
     "orvane: gopher://bbs.example.org: only telnet://, ssh://, rlogin:// and telnets:// "
     "addresses can be dialled\n" +
         kForms},
    // The other kinds keep their prefix, in small letters, and their users.
    {{"RLOGIN://me:guest@bbs.example.org/"},
     kRuns,
     "",
     "",
     {"", "", "", "rlogin://me:guest@bbs.example.org"}},
    {{"ssh://me@bbs.example.org"}, kRuns, "", "", {"", "", "", "ssh://me@bbs.example.org"}},
    {{"telnets://[::1]:8023"}, kRuns, "", "", {"", "", "", "telnets://[::1]:8023"}},
    {{"telnets://bbs:0"}, 2, "", "orvane: telnets://bbs:0: " + kWrongPort + kForms},
    {{"telnet://me@bbs"}, 2, "", "orvane: telnet://me@bbs: not a host and port\n" + kForms},
    {{"rlogin://me guest@bbs"},
     2,
     "",
     "orvane: rlogin://me guest@bbs: not a host and port\n" + kForms},
    {{"bbs.example.org"},
     2,
     "",
     "orvane: bbs.example.org: no such entry in the dialing directory (dial.dir)\n"
     "For a telnet BBS give telnet://bbs.example.org.\n"},
    {{"sneaky"},
     2,
     "",
     "orvane: sneaky: no such entry in the dialing directory (dial.dir)\n"
     "For a telnet BBS give telnet://sneaky.\n"},
    {{"bbs:port"}, 2, "", "orvane: bbs:port: " + kWrongPort + kForms},
    {{"telnet://a", "telnet://b"},
     2,
     "",
     "orvane: one address at most, not 2 (telnet://b)\n" + kForms},
};

class CommandLineOptions : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    // A directory with an entry in another letter case, a damaged line, an
    // entry without a number and one with a command hidden in its number, and
    // one beside another configuration file.
    dir_->write("dial.dir",
                "\"Lighthouse BBS\",\"127.0.0.1:2323\",\"test board\"\r\n"
                "\"Broken\r\n"
                "\"Empty\",\"\",\"\"\r\n"
                "\"Home Board\",\"5550199\",\"\"\r\n"
                // A carriage return inside a number would end the dial command
                // and start another: no entry.
                "\"Sneaky\",\"5550100\rATZ\",\"\"\r\n");
    std::filesystem::create_directory(dir_->path() + "/sub");
    dir_->write("sub/dial.dir", "\"Home Board\",\"10.0.0.9:23\",\"\"\r\n");
    dir_->write("big.dat", std::string(64 * 1024 + 1, ' '));
  }
  std::unique_ptr<TempDir> dir_;
};

TEST_P(CommandLineOptions, ReadAsTheTableSays) {
  const Case& c = GetParam();
  const CommandLine result = readCommandLine(c.words);
  if (c.status == kRuns) {
    ASSERT_EQ(result.then, CommandLine::Then::Run) << result.err;
    EXPECT_EQ(result.run.line, c.chosen.line);
    EXPECT_EQ(result.run.choices.speed, c.chosen.speed);
    EXPECT_EQ(result.run.choices.configFile, c.chosen.configFile);
    EXPECT_EQ(result.run.choices.dial, c.chosen.dial);
    EXPECT_EQ(result.run.quietAnsi, c.chosen.quietAnsi);
    EXPECT_EQ(result.run.choices.scrollbackLines, c.chosen.scrollback);
    EXPECT_EQ(result.run.capture.text, c.chosen.capture);
    EXPECT_EQ(result.run.choices.zmodemAuto, c.chosen.zmodemAuto);
    EXPECT_EQ(flowControlName(result.run.choices.flow), c.chosen.flow);
    EXPECT_EQ(result.run.log.text, c.chosen.log);
    EXPECT_EQ(result.run.logTyped, c.chosen.logTyped);
    CommandLineChecks::expectSilent(result);
    return;
  }
  ASSERT_EQ(result.then, CommandLine::Then::Exit);
  CommandLineChecks::expectEnds(result, c);
}

INSTANTIATE_TEST_SUITE_P(Words, CommandLineOptions, ::testing::ValuesIn(kCases),
                         ParamNames::FromWords());

// Without --config, a qxcfg.dat in the current folder that is a device, a
// pipe or over 64 KB ends the program before the screen starts.
TEST(DefaultSettingsFile, ThatCannotBeUsedIsRefusedBeforeTheScreen) {
  TempDir dir;
  const std::string hint = "Give the path of a configuration file with --config.\n";
  std::filesystem::create_symlink("/dev/zero", "qxcfg.dat");
  CommandLine result = readCommandLine({});
  EXPECT_EQ(result.then, CommandLine::Then::Exit);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "orvane: qxcfg.dat: not a regular file (a device or a pipe)\n" + hint);
  std::filesystem::remove("qxcfg.dat");
  dir.write("qxcfg.dat", std::string(64 * 1024 + 1, ' '));
  result = readCommandLine({});
  EXPECT_EQ(result.err, "orvane: qxcfg.dat: over 64 KB, no configuration file\n" + hint);
  dir.write("qxcfg.dat", "1,\"2400\"\r\n");
  EXPECT_EQ(readCommandLine({}).then, CommandLine::Then::Run);
}

// The environment as a test sets it: one variable at most.
struct Environment {
  static inline const char* name = nullptr;
  static inline const char* value = nullptr;
  static const char* lookup(const char* variable) {
    return name && std::string(variable) == name ? value : nullptr;
  }
};

// ORVANE_ANSI decides when --ansi does not; a word it does not know is an
// error before the screen starts.
TEST(AnsiModeFromEnvironment, WhenTheCommandLineLeavesItOpen) {
  struct EnvironmentCase {
    const char* value;
    std::optional<bool> fromCommandLine;
    std::optional<bool> quiet;  // nullopt: an error
  };
  const EnvironmentCase cases[] = {
      {nullptr, std::nullopt, false},
      {"", std::nullopt, false},
      {"quiet", std::nullopt, true},
      {"faithful", std::nullopt, false},
      {"quiet", false, false},
      {"loud", true, true},
      {"loud", std::nullopt, std::nullopt},
  };
  for (const EnvironmentCase& c : cases) {
    std::vector<std::string> words;
    if (c.fromCommandLine) words = {"--ansi", *c.fromCommandLine ? "quiet" : "faithful"};
    CommandLine commandLine = readCommandLine(words);
    Environment::name = "ORVANE_ANSI";
    Environment::value = c.value;
    const auto problem = readEnvironment(commandLine, Environment::lookup);
    const std::string what = c.value ? c.value : "(unset)";
    if (!c.quiet) {
      ASSERT_TRUE(problem) << what;
      EXPECT_EQ(problem->message, "ORVANE_ANSI=" + what + ": not a mode");
      EXPECT_EQ(problem->hint + "\n", kAnsiModes);
      continue;
    }
    EXPECT_FALSE(problem) << what;
    EXPECT_EQ(commandLine.run.quietAnsi, *c.quiet) << what;
  }
}

// ORVANE_CAPTURE names the capture file when --capture does not; the file
// keeps the words it was given in, for the error of its opening.
TEST(CaptureFromEnvironment, WhenTheCommandLineLeavesItOpen) {
  struct EnvironmentCase {
    const char* value;
    std::vector<std::string> words;
    std::string file;
    std::string shown;
  };
  const EnvironmentCase cases[] = {
      {nullptr, {}, "", ""},
      {"", {}, "", ""},
      {"session.cap", {}, "session.cap", "ORVANE_CAPTURE=session.cap"},
      {"session.cap", {"--capture", "other.cap"}, "other.cap", "--capture other.cap"},
      {"", {"--capture=other.cap"}, "other.cap", "--capture other.cap"},
  };
  for (const EnvironmentCase& c : cases) {
    CommandLine commandLine = readCommandLine(c.words);
    Environment::name = "ORVANE_CAPTURE";
    Environment::value = c.value;
    const std::string what = c.value ? c.value : "(unset)";
    EXPECT_FALSE(readEnvironment(commandLine, Environment::lookup)) << what;
    EXPECT_EQ(commandLine.run.capture.text, c.file) << what;
    if (!c.file.empty()) {
      EXPECT_EQ(commandLine.run.capture.shown(), c.shown) << what;
    }
  }
}

TEST(CommandLineHelp, NamesEveryOptionOfTheTableInLinesThatFitTheScreen) {
  const std::string help = helpText();
  for (const Option& option : optionTable()) {
    EXPECT_NE(help.find(std::string("--") + option.name), std::string::npos) << option.name;
    if (option.shortName) {
      EXPECT_NE(help.find(std::string("-") + option.shortName + ", --" + option.name),
                std::string::npos);
    }
    // An option's variable is named in its help, as VARIABLE=ARGUMENT.
    if (option.variable) {
      EXPECT_NE(help.find(std::string(option.variable) + "=" + option.argument), std::string::npos)
          << option.variable;
    }
  }
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

}  // namespace
