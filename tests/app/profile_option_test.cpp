// --profile and ORVANE_PROFILE choose the run's profile, --modem says the
// serial device has a modem.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "host/sim/sim.h"

namespace {

const char* environmentValue = nullptr;
const char* lookup(const char* variable) {
  return std::string(variable) == "ORVANE_PROFILE" ? environmentValue : nullptr;
}

TEST(ProfileOption, TheCommandLineOrTheEnvironmentChooses) {
  struct Case {
    std::vector<std::string> words;
    const char* variable;
    std::optional<ProfileId> profile;  // nullopt: an error
    bool modem = false;
  };
  const Case cases[] = {
      {{}, nullptr, ProfileId::Dos},
      {{"--profile", "vt"}, nullptr, ProfileId::Vt},
      {{"--profile=BBS"}, nullptr, ProfileId::Bbs},
      {{}, "vt", ProfileId::Vt},
      {{"--profile", "dos"}, "vt", ProfileId::Dos},
      {{"--profile", "vt", "--modem"}, nullptr, ProfileId::Vt, true},
      {{"--profile", "amiga"}, nullptr, std::nullopt},
      {{}, "amiga", std::nullopt},
  };
  for (const Case& c : cases) {
    CommandLine commandLine = readCommandLine(c.words);
    environmentValue = c.variable;
    std::optional<Problem> problem;
    if (commandLine.then == CommandLine::Then::Run) problem = readEnvironment(commandLine, lookup);
    const std::string what =
        (c.words.empty() ? "" : c.words[0]) + " " + (c.variable ? c.variable : "");
    if (!c.profile) {
      const bool refused = commandLine.status == 2 || problem.has_value();
      EXPECT_TRUE(refused) << what;
      const std::string message =
          problem ? problem->message + "\n" + problem->hint : commandLine.err;
      EXPECT_NE(message.find("amiga: not a profile"), std::string::npos) << message;
      EXPECT_NE(message.find("The profiles are dos, bbs or vt."), std::string::npos) << message;
      continue;
    }
    EXPECT_EQ(commandLine.status, 0) << what << commandLine.err;
    EXPECT_FALSE(problem) << what;
    EXPECT_EQ(commandLine.run.choices.profile, *c.profile) << what;
    EXPECT_EQ(commandLine.run.choices.modem, c.modem) << what;
  }
  environmentValue = nullptr;
}

// ADDRESS naming a directory entry takes the entry's settings along for its
// call.
TEST(ProfileOption, AnEntryNamedAsTheAddressBringsItsSettings) {
  TempDir dir;
  dir.write("dial.dir",
            "\"Router\",\"192.168.1.1:23\",\"\",\"profile=vt\"\r\n\"Plain\",\"host:23\",\"\"\r\n");
  CommandLine router = readCommandLine({"router"});
  EXPECT_EQ(router.run.choices.dial, "192.168.1.1:23");
  EXPECT_EQ(router.run.choices.dialSettings, "profile=vt");
  CommandLine plain = readCommandLine({"Plain"});
  EXPECT_EQ(plain.run.choices.dial, "host:23");
  EXPECT_EQ(plain.run.choices.dialSettings, "");
}

}  // namespace
