// The command line of orvane-ansi as a table: every option, values refused,
// unknown options, files, and what help and version print.
#include "viewer/viewer_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/command_line_checks.h"
#include "tests/support/param_names.h"

namespace {

using Case = CommandLineChecks::Case<ViewerOptions>;

// Negative, so it cannot be mistaken for the statuses 0 and 2 of the cases that end the program.
constexpr int kDraws = -1;  // the status of a case the viewer draws from
// These hints are std::string so that a literal can be joined to them with +, and they stand above
// kCases because a file's globals are initialised from top to bottom.
const std::string kSeeHelp = "orvane-ansi --help lists the options.\n";
const std::string kRowsHint = "--rows 25 draws as the terminal's 25-row screen does.\n";
const std::string kModes = "The modes are faithful and quiet.\n";

// The last braces hold the options expected, in the order cells, rows, quiet, file, capture; cases
// that end the program leave them out. Words are read from left to right and the first that ends
// the reading decides: -Vx prints the version, -xV is an error. A repeated option takes its last
// value, so quiet followed by faithful is back at the defaults.
const Case kCases[] = {
    {{}, kDraws, "", "", {}},
    {{"art.ans"}, kDraws, "", "", {false, 0, false, "art.ans"}},
    {{"-"}, kDraws, "", "", {}},
    {{"--cells", "--rows", "25", "x"}, kDraws, "", "", {true, 25, false, "x"}},
    {{"--rows=1000"}, kDraws, "", "", {false, 1000, false, "-"}},
    {{"--ansi", "quiet"}, kDraws, "", "", {false, 0, true, "-"}},
    {{"--ansi=quiet", "--ansi", "faithful"}, kDraws, "", "", {}},
    {{"--", "--cells"}, kDraws, "", "", {false, 0, false, "--cells"}},
    {{"--capture", "--rows", "25", "s.cap"}, kDraws, "", "", {false, 25, false, "s.cap", true}},
    {{"--capture=yes"}, 2, "", "orvane-ansi: --capture takes no value\n" + kSeeHelp},
    // Help and version end the reading at once, whatever follows.
    {{"--help"}, 0, "Usage: orvane-ansi [options] [FILE]\n", ""},
    {{"-h", "--bogus"}, 0, "Usage: orvane-ansi [options] [FILE]\n", ""},
    {{"-V"}, 0, "orvane-ansi (Orvane 0.95 Beta)\n", ""},
    {{"a.ans", "--version", "b.ans", "c.ans"}, 0, "orvane-ansi (Orvane 0.95 Beta)\n", ""},
    // Errors: one line and a hint.
    {{"--bogus", "--help"}, 2, "", "orvane-ansi: unknown option --bogus\n" + kSeeHelp},
    {{"-x"}, 2, "", "orvane-ansi: unknown option -x\n" + kSeeHelp},
    {{"-Vx"}, 0, "orvane-ansi (Orvane 0.95 Beta)\n", ""},
    {{"-xV"}, 2, "", "orvane-ansi: unknown option -x\n" + kSeeHelp},
    {{"--cells=yes"}, 2, "", "orvane-ansi: --cells takes no value\n" + kSeeHelp},
    {{"--rows"}, 2, "", "orvane-ansi: --rows needs a value (N)\n" + kSeeHelp},
    {{"--rows", "0"},
     2,
     "",
     "orvane-ansi: --rows 0: not a number of rows from 1 to 1000\n" + kRowsHint},
    {{"--rows=1001"},
     2,
     "",
     "orvane-ansi: --rows 1001: not a number of rows from 1 to 1000\n" + kRowsHint},
    {{"--rows", "25x"},
     2,
     "",
     "orvane-ansi: --rows 25x: not a number of rows from 1 to 1000\n" + kRowsHint},
    {{"--ansi"}, 2, "", "orvane-ansi: --ansi needs a value (MODE)\n" + kSeeHelp},
    {{"--ansi", "loud"}, 2, "", "orvane-ansi: --ansi loud: not a mode\n" + kModes},
    {{"--ansi=Quiet"}, 2, "", "orvane-ansi: --ansi Quiet: not a mode\n" + kModes},
    {{"a.ans", "b.ans"},
     2,
     "",
     "orvane-ansi: only one file can be shown at a time, not b.ans\n" + kSeeHelp},
};

class ViewerCommandLineCase : public ::testing::TestWithParam<Case> {};

TEST_P(ViewerCommandLineCase, ReadAsTheTableSays) {
  const Case& c = GetParam();
  const ViewerCommandLine result = readViewerCommandLine(c.words);
  if (c.status == kDraws) {
    // Stops the case here if the reader chose to exit, since its options would then mean nothing,
    // and shows the error text it gave.
    ASSERT_FALSE(result.exit) << result.err;
    EXPECT_EQ(result.options.cells, c.chosen.cells);
    EXPECT_EQ(result.options.rows, c.chosen.rows);
    EXPECT_EQ(result.options.quiet, c.chosen.quiet);
    EXPECT_EQ(result.options.file, c.chosen.file);
    EXPECT_EQ(result.options.capture, c.chosen.capture);
    CommandLineChecks::expectSilent(result);
    return;
  }
  ASSERT_TRUE(result.exit);
  CommandLineChecks::expectEnds(result, c);
}

// The index keeps the names apart: the empty command line and "-" both have no letters or digits,
// and become case0 and case2.
INSTANTIATE_TEST_SUITE_P(Words, ViewerCommandLineCase, ::testing::ValuesIn(kCases),
                         ParamNames::FromWords());

TEST(ViewerHelp, NamesEveryOptionInLinesThatFitTheScreen) {
  const std::string help = readViewerCommandLine({"--help"}).out;
  for (const char* option :
       {"--cells", "--rows N", "--capture", "--ansi MODE", "-h, --help", "-V, --version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(help.find("quiet"), std::string::npos);
  size_t start = 0;
  // Each line is measured without its line end: the usage line has its newline at 35, so its
  // length is 35 and the next line starts at 36. The limit of 79 leaves the last column of an
  // 80-column screen free.
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

}  // namespace
