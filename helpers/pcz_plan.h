// What one pcz command line asks for: which lrzsz program runs with which
// arguments, checked against the line the terminal has open.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Pcz {

struct Plan {
  std::string protocol;  // "Zmodem", "Ymodem", "Xmodem", "Xmodem 1K"
  bool upload = false;
  std::string file;                    // the file sent, or the Xmodem file received
  std::vector<std::string> programs;   // the lrzsz program's names, preferred first
  std::vector<std::string> arguments;  // after the program's name
};

// The command lines the communications menu builds:
//   pcz D S d sz|sy|sx|s1 FILE      send FILE
//   pcz D S d k rz r                receive with Zmodem
//   pcz D S d k ry                  receive with Ymodem
//   pcz D S d k rx|r1 FILE          receive FILE with Xmodem (or 1K)
// D is the port digit and must name `openPort` ("com1", "com2", any case);
// S is the line speed. Returns nothing and sets `why` for anything else.
std::optional<Plan> makePlan(const std::vector<std::string>& args, const std::string& openPort,
                             std::string& why);

extern const char* const kUsage;

}  // namespace Pcz
