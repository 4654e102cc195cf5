// The transfer protocols, in one table that the communications menu, the
// transfer program's command lines and pcz's lrzsz runs are all read from.
// A protocol is one line of the table in protocols.cpp.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace Transfer {

// One lrzsz program as pcz runs it: the program's names, preferred first,
// and its arguments. A named file follows them after "--".
struct LrzszRun {
  std::vector<std::string> programs;
  std::vector<std::string> arguments;
};

struct Protocol {
  std::string name;  // as the menus list it and pcz reports it: "Zmodem"
  // Sending:   pcz D S d <sendWord> FILE
  std::string sendWord;
  LrzszRun send;
  // Receiving: pcz D S d k <receiveWords...>, then one word with the
  // download path and the name the user typed when the user names the file;
  // otherwise the sender names the files, which land in the download folder
  // (helpers/download_folder.h).
  std::vector<std::string> receiveWords;
  bool userNamesReceivedFile = false;
  LrzszRun receive;
};

// In the menus' order: choice 1 is the first.
std::span<const Protocol> protocols();

// The protocol of a menu choice, or nullptr when the choice names none.
const Protocol* protocolForChoice(int choice);

}  // namespace Transfer
