// The command line: `orvane [options] [ADDRESS]`, read before the screen
// starts. Every option is one line of the table in option_table.cpp; the
// help text is made from that table.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/program.h"
#include "host/options/option_table.h"

// What the command line asks of this run.
struct Invocation {
  RunChoices choices;  // handed to the program
  std::string line;    // the device for the line, or "modem"; empty for the usual one
  // The emulator's quiet mode; unset when ORVANE_ANSI is to decide.
  std::optional<bool> quietAnsi;
  std::string capture;  // the file the line's bytes are appended to; empty for none
  bool help = false;
  bool version = false;
};

using Problem = OptionTable::Problem;
using Option = OptionTable::Option<Invocation>;

std::span<const Option> optionTable();

// The two lines of an error on standard error.
std::string problemText(const Problem& problem);

// The hint most errors give.
inline constexpr const char* kSeeHelp = "orvane --help lists the options.";

// The whole help text, usage first.
std::string helpText();

// Reads the arguments after the program's name: the options in order (each
// of --help and --version ends the reading at once), then the address, which
// is looked up last so that --config has chosen the folder of the dialing
// directory.
struct CommandLine {
  enum class Then { Run, Exit };
  Then then = Then::Run;
  int status = 0;   // for Exit: 0 after --help or --version, 2 after an error
  std::string out;  // for standard output
  std::string err;  // for standard error
  Invocation run;
};
CommandLine readCommandLine(const std::vector<std::string>& arguments);
