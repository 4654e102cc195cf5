// The command line: `orvane [options] [ADDRESS]`, read before the screen
// starts, and the environment variables that stand in for options. Every
// option is one line of the table in option_table.cpp, with its variable and
// the field it sets; the help text is made from that table.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/session.h"
#include "options/option_table.h"

// What the command line asks of this run.
struct Invocation {
  RunChoices choices;      // handed to the program
  std::string line;        // the device for the line, or "modem"; empty for the usual one
  bool quietAnsi = false;  // the emulator's quiet mode
  // The file the line's bytes are appended to (empty for none), as given.
  OptionTable::Value capture;
  // The timestamped log (empty for none), as given, and whether it keeps
  // what was typed too.
  OptionTable::Value log;
  bool logTyped = false;
  bool help = false;
  bool version = false;
};

using Problem = OptionTable::Problem;
using Option = OptionTable::Option<Invocation>;
using OptionTable::Value;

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
  OptionTable::Given given;  // the options given
};
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The environment variables of the options the command line did not give
// (ORVANE_ANSI, ORVANE_CAPTURE), into its run; read once the command line
// has been found sound.
std::optional<Problem> readEnvironment(CommandLine& commandLine,
                                       OptionTable::Lookup lookup = OptionTable::environment);
