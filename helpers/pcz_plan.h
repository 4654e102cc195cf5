// What one pcz command line asks for: which lrzsz program runs with which
// arguments, checked against the line the terminal has open.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "helpers/transfer/protocols.h"

namespace Pcz {

struct Plan {
  std::string protocol;  // the protocol's name: "Zmodem"
  bool upload = false;
  bool userNamesFile = false;          // a download into `file`, not into names the sender picks
  std::string file;                    // the file sent, or the Xmodem file received
  std::vector<std::string> programs;   // the lrzsz program's names, preferred first
  std::vector<std::string> arguments;  // after the program's name
};

// The command lines the communications menu builds from Transfer::protocols():
//   pcz D S d SEND-WORD FILE              send FILE
//   pcz D S d k RECEIVE-WORDS [FILE]      receive (FILE where the user names it)
// D is the port digit and must name `openPort` ("com1", "com2", any case);
// S is the line speed. Returns nothing and sets `why` for anything else.
std::optional<Plan> makePlan(const std::vector<std::string>& args, const std::string& openPort,
                             std::string& why);

// The command lines, one a line, each ended by "\n".
std::string usage();

// The words with `between` between each two: the lists of the usage and of
// pcz's report.
std::string joined(const std::vector<std::string>& words, const char* between);

}  // namespace Pcz
