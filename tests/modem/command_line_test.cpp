#include "modem/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace Modem {
namespace {

struct Fed {
  std::vector<Text> lines;  // every line handed on, "A/" repeats included
  Text echo;
};

Fed feed(CommandLineState& state, const Text& bytes, const Settings& settings = {}) {
  Fed fed;
  for (char c : bytes) {
    LineEvent event = feedCommandByte(state, static_cast<unsigned char>(c), settings, fed.echo);
    if (event != LineEvent::None) fed.lines.push_back(state.line);
  }
  return fed;
}

TEST(CommandLine, TerminalSequencesGiveOneLineEach) {
  struct Case {
    Text bytes;
    std::vector<Text> lines;
  };
  const std::vector<Case> cases = {
      {"AT&F&C1&D2M0\r\r", {"&F&C1&D2M0"}},  // init string, CR, CR
      {"\r\r", {}},                          // an empty init string
      {"ATE1\r\r", {"E1"}},
      {"ate1\r\r", {"e1"}},
      {"\xfb"
       "ATE0\r\r",
       {"E0"}},                   // F4: its soft-key character first
      {"\xfa+++ATH\r\r", {"H"}},  // F5's bytes, escape already handled
      {"ATE1\r", {"E1"}},         // after the dialing directory
      {"xyzATI\r", {"I"}},
      {"AAT\r", {""}},
      {"aT\r", {""}},
      {"HELLO\r", {}},  // no AT: nothing at all
      {"A T\r", {}},    // "AT" must stand together
  };
  for (const Case& c : cases) {
    CommandLineState state;
    EXPECT_EQ(feed(state, c.bytes).lines, c.lines) << c.bytes;
  }
}

TEST(CommandLine, RepeatRunsTheLastLineAtOnce) {
  CommandLineState state;
  Fed fed = feed(state, "ATI3\rA/a/");
  EXPECT_EQ(fed.lines, (std::vector<Text>{"I3", "I3", "I3"}));
}

TEST(CommandLine, BackspaceEdits) {
  CommandLineState state;
  EXPECT_EQ(feed(state, "ATE1\bO\r").lines, std::vector<Text>{"EO"});
  EXPECT_EQ(feed(state, "ATX\b\b\bAT\r").lines, std::vector<Text>{""});  // back over "AT"
  Settings settings;
  settings.s[Register::Backspace] = 127;
  EXPECT_EQ(feed(state, "ATQ\x7f\x31\r", settings).lines, std::vector<Text>{"1"});
}

// The vt profile's Backspace sends DEL: it rubs out as S5's character does,
// echoed as S5's erase.
TEST(CommandLine, DelEditsAsBackspaceDoes) {
  CommandLineState state;
  const Fed fed = feed(state, "ATDT hots\x7f\x7fst\r");
  EXPECT_EQ(fed.lines, std::vector<Text>{"DT host"});
  EXPECT_EQ(fed.echo, "ATDT hots\b \b\b \bst\r");
}

TEST(CommandLine, EchoFollowsE) {
  CommandLineState state;
  Settings settings;
  EXPECT_EQ(feed(state,
                 "\xfb"
                 "AT\r",
                 settings)
                .echo,
            "\xfb"
            "AT\r");
  EXPECT_EQ(feed(state, "ATX\b\r", settings).echo, "ATX\b \b\r");
  EXPECT_EQ(feed(state, "\b", settings).echo, "");  // nothing to rub out
  settings.echo = false;
  EXPECT_EQ(feed(state, "ATE1\r", settings).echo, "");
}

TEST(CommandLine, LineEndFollowsS3AndControlsAreLeftOut) {
  CommandLineState state;
  Settings settings;
  settings.s[Register::LineEnd] = '!';
  EXPECT_EQ(feed(state, "ATE\t1\n!", settings).lines, std::vector<Text>{"E1"});
}

TEST(CommandLine, OverlongLineIsFlagged) {
  CommandLineState state;
  Fed fed = feed(state, "AT" + Text(kLongestCommandLine + 10, 'E') + "\r");
  ASSERT_EQ(fed.lines.size(), 1u);
  EXPECT_TRUE(state.tooLong);
  EXPECT_EQ(state.line.size(), kLongestCommandLine);
  feed(state, "AT\r");
  EXPECT_FALSE(state.tooLong);
}

}  // namespace
}  // namespace Modem
