#include "menus/transfer_command.h"

#include "core/program.h"

namespace {
// The port digit is the last character of `port` ("com1" gives "1").
std::vector<Text> start() {
  const Text& port = Program::config.port;
  const Text digit = port.empty() ? Text() : port.substr(port.size() - 1);
  return {"pcz", digit, Program::config.speed, "d"};
}
}  // namespace

std::vector<Text> uploadCommand(int choice, const Text& fileName) {
  static const char* const letters[] = {"sz", "sy", "sx", "s1"};
  std::vector<Text> words = start();
  words.push_back(letters[(choice - 1) & 3]);
  words.push_back(fileName);
  return words;
}

std::vector<Text> downloadCommand(int choice, const Text& fileName) {
  std::vector<Text> words = start();
  words.push_back("k");
  switch (choice) {
    case 1:
      words.insert(words.end(), {"rz", "r"});
      break;
    case 2:
      words.push_back("ry");
      break;
    default:  // 3 and 4: Xmodem, whose receiver must be given the name
      words.push_back(choice == 3 ? "rx" : "r1");
      words.push_back(Program::config.downloadPath + fileName);
      break;
  }
  return words;
}
