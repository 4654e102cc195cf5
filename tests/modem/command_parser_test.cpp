#include "modem/command_parser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace Modem {
namespace {

const Text kOk = "\r\nOK\r\n";
const Text kError = "\r\nERROR\r\n";
const Text kNoCarrier = "\r\nNO CARRIER\r\n";

CommandOutcome run(const Text& line, Settings& settings, ModemFacts facts = {}) {
  return runCommandLine(line, false, settings, facts);
}

struct LineCase {
  const char* line;
  Text output;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class CommandLineResults : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineResults, AnswerAsExpected) {
  Settings settings;
  EXPECT_EQ(run(GetParam().line, settings).output, GetParam().output) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Modem, CommandLineResults,
    ::testing::Values(
        LineCase{"", kOk}, LineCase{"Z", kOk}, LineCase{"z", kOk}, LineCase{"&F", kOk},
        LineCase{"&F&C1&D2M0", kOk}, LineCase{"E0", kOk}, LineCase{"E1", kOk}, LineCase{"e1", kOk},
        LineCase{"Q0", kOk}, LineCase{"X0X1X2X3X4", kOk}, LineCase{"H", kOk}, LineCase{"H0", kOk},
        LineCase{"M0M1M2M3L0L1L2L3", kOk}, LineCase{"&K0&K3&K6&W&W1&S0&S1", kOk},
        LineCase{"W0W2\\N0\\N3\\N7", kOk},
        LineCase{"S13=5S99=255S99?", kOk.substr(0, 0) + "\r\n000\r\n" + kOk}, LineCase{"S0=1", kOk},
        LineCase{"  E 1  Q 0  ", kOk}, LineCase{"&F E1 V1 X4", kOk},
        LineCase{"S3?", "\r\n013\r\n" + kOk}, LineCase{"S12?", "\r\n050\r\n" + kOk},
        LineCase{"S2?", "\r\n043\r\n" + kOk}, LineCase{"S7?", "\r\n030\r\n" + kOk},
        LineCase{"A", kNoCarrier}, LineCase{"O", kNoCarrier},
        LineCase{"I5", "\r\nLast dialled: none\r\n" + kOk},
        LineCase{"I1",
                 "\r\nDials telnet: ATDT host[:port]\r\nplain TCP: ATDT=host:port\r\n"
                 "ssh: ATDT ssh://[user@]host[:port]\r\n"
                 "rlogin: ATDT rlogin://[local-user[:remote-user]@]host[:port]\r\n"
                 "telnet over TLS: ATDT telnets://host[:port]\r\n" +
                     kOk},
        // Not AT syntax: ERROR, nothing else.
        LineCase{"E2", kError}, LineCase{"X5", kError}, LineCase{"Q2", kError},
        LineCase{"I10", kError}, LineCase{"S100=1", kError}, LineCase{"S7=256", kError},
        LineCase{"&Z", kError}, LineCase{"&", kError}, LineCase{"\\Q", kError},
        LineCase{"%C", kError}, LineCase{"G", kError}, LineCase{"HELLO", kNoCarrier},
        LineCase{"&K7", kError}, LineCase{"D", kError}, LineCase{"DT", kError},
        LineCase{"DThost:0", kError}, LineCase{"DThost:70000", kError}, LineCase{"DThost:", kError},
        LineCase{"DT bad host!", kError}, LineCase{"M4", kError}, LineCase{"\x01", kError}));

TEST(CommandParser, SettingsChangeAndResetRestoresThem) {
  Settings settings;
  run("E0Q1V0X1S7=12S12=5&C0&D0", settings);
  EXPECT_FALSE(settings.echo);
  EXPECT_TRUE(settings.quiet);
  EXPECT_FALSE(settings.verbose);
  EXPECT_EQ(settings.resultSet, 1);
  EXPECT_EQ(readRegister(settings, 7), 12);
  EXPECT_EQ(readRegister(settings, 12), 5);
  EXPECT_EQ(settings.dcdMode, 0);
  EXPECT_EQ(settings.dtrMode, 0);

  CommandOutcome outcome = run("Z", settings);
  EXPECT_TRUE(outcome.hangUp);
  EXPECT_TRUE(settings.echo);
  EXPECT_EQ(readRegister(settings, 12), 50);
  EXPECT_EQ(outcome.output, kOk);  // answered with the restored settings

  run("E0S3=10", settings);
  run("&F", settings);
  EXPECT_TRUE(settings.echo);
  EXPECT_EQ(readRegister(settings, 3), 13);
}

TEST(CommandParser, ErrorStopsTheLineButEarlierCommandsHold) {
  Settings settings;
  EXPECT_EQ(run("E0X9Q1", settings).output, kError);
  EXPECT_FALSE(settings.echo);
  EXPECT_FALSE(settings.quiet);
}

TEST(CommandParser, ResultFormsFollowVerboseQuietAndLineEndRegisters) {
  Settings settings;
  EXPECT_EQ(run("V0", settings).output, "0\r");
  EXPECT_EQ(run("X9", settings).output, "4\r");
  EXPECT_EQ(run("S7?", settings).output, "030\r\n0\r");
  EXPECT_EQ(run("A", settings).output, "3\r");
  EXPECT_EQ(run("V1Q1", settings).output, "");
  EXPECT_EQ(run("I0", settings).output, "\r\nOrvane virtual modem 0.95\r\n");  // info despite Q1
  EXPECT_EQ(run("Q0S3=10S4=13", settings).output, "\n\rOK\n\r");
}

TEST(CommandParser, SelectedRegisterServesBareQueryAndWrite) {
  Settings settings;
  EXPECT_EQ(run("S7", settings).output, kOk);
  EXPECT_EQ(run("S=45", settings).output, kOk);
  EXPECT_EQ(run("S?", settings).output, "\r\n045\r\n" + kOk);
  EXPECT_EQ(readRegister(settings, 7), 45);
}

TEST(CommandParser, HangUpCommands) {
  Settings settings;
  EXPECT_TRUE(run("H", settings).hangUp);
  EXPECT_TRUE(run("H0", settings).hangUp);
  EXPECT_FALSE(run("H1", settings).hangUp);
  EXPECT_FALSE(run("E1", settings).hangUp);
}

TEST(CommandParser, DialTakesTheRestOfTheLine) {
  Settings settings;
  CommandOutcome outcome = run("E0DT bbs.example.org:2323", settings);
  EXPECT_EQ(outcome.next, CommandOutcome::Next::Dial);
  EXPECT_EQ(outcome.output, "");
  EXPECT_FALSE(settings.echo);
  EXPECT_EQ(outcome.target.host, "bbs.example.org");
  EXPECT_EQ(outcome.target.port, 2323);
  EXPECT_STREQ(outcome.target.kind->name, "telnet");

  outcome = run("dt=127.0.0.1:5000", settings);
  EXPECT_EQ(outcome.next, CommandOutcome::Next::Dial);
  EXPECT_STREQ(outcome.target.kind->name, "tcp");
}

TEST(CommandParser, DialWhileACallIsHeldIsRefused) {
  Settings settings;
  ModemFacts facts;
  facts.callUp = true;
  CommandOutcome outcome = run("DT example.org", settings, facts);
  EXPECT_EQ(outcome.next, CommandOutcome::Next::Stay);
  EXPECT_EQ(outcome.output, kError);
}

TEST(CommandParser, OnlineAndRedialNeedACallOrANumber) {
  Settings settings;
  ModemFacts facts;
  EXPECT_EQ(run("O", settings, facts).output, kNoCarrier);
  EXPECT_EQ(run("DL", settings, facts).output, kError);
  facts.callUp = true;
  EXPECT_EQ(run("O", settings, facts).next, CommandOutcome::Next::GoOnline);
  facts.callUp = false;
  facts.lastDialled = DialTarget{"bbs.example.org", 23, linkKindNamed("telnet")};
  CommandOutcome redial = run("DL", settings, facts);
  EXPECT_EQ(redial.next, CommandOutcome::Next::Dial);
  EXPECT_EQ(redial.target.host, "bbs.example.org");
}

TEST(CommandParser, TooLongLineIsAnError) {
  Settings settings;
  EXPECT_EQ(runCommandLine("E0", true, settings, {}).output, kError);
  EXPECT_TRUE(settings.echo);
}

TEST(CommandParser, IdentificationAndSettingsReport) {
  Settings settings;
  ModemFacts facts;
  facts.lineSpeed = 9600;
  EXPECT_NE(run("I3", settings, facts).output.find("Line speed 9600 bps"), Text::npos);
  const Text report = run("&V", settings, facts).output;
  EXPECT_NE(report.find("E1 Q0 V1 X4 &C1 &D2"), Text::npos);
  EXPECT_NE(report.find("S12:050"), Text::npos);
  for (int n = 0; n <= 9; ++n) {
    EXPECT_EQ(run("I" + std::to_string(n), settings, facts).result, ResultCode::Ok);
  }
}

// The program runs in the user's locale, where a letter's other case may not
// be that of A to Z: in Turkish the capital of i is I with a dot (221 in
// ISO-8859-9). A command in lower case is the same command there too.
TEST(CommandParser, LowerCaseCommandsInAnyLocale) {
  char folder[] = "/tmp/orvane-locale-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string locale = "tr_TR.ISO-8859-9";
  const std::string make =
      "localedef -i tr_TR -f ISO-8859-9 " + std::string(folder) + "/" + locale + " >/dev/null 2>&1";
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  setenv("LOCPATH", folder, 1);
  const bool turkish = std::system(make.c_str()) == 0 && std::setlocale(LC_CTYPE, locale.c_str());
  Settings settings;
  ModemFacts facts;
  facts.lineSpeed = 9600;
  const CommandOutcome lower = run("i3", settings, facts), upper = run("I3", settings, facts);
  std::setlocale(LC_CTYPE, before.c_str());
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  if (!turkish) GTEST_SKIP() << "no Turkish locale can be made here (localedef, tr_TR sources)";
  EXPECT_EQ(lower.output, upper.output);
  EXPECT_EQ(lower.result, ResultCode::Ok);
}

}  // namespace
}  // namespace Modem
