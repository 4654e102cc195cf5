/*
 * Both builders look the menu choice up first, then add the protocol's own words and the name to a
 * shared opening. The session's configuration is read at each call, so a changed port or speed
 * shows in the next command.
 */
#include "menus/transfer_command.h"

#include "core/session.h"
#include "helpers/transfer/protocols.h"

namespace {
// The port digit is the last character of `port` ("com1" gives "1").
std::vector<Text> start() {
  const Text& port = session.config.port;
  // The empty case is kept apart because size() - 1 would wrap round and substr would throw.
  const Text digit = port.empty() ? Text() : port.substr(port.size() - 1);
  return {"pcz", digit, session.config.speed, "d"};
}
}  // namespace

std::vector<Text> uploadCommand(int choice, const Text& fileName) {
  const Transfer::Protocol* protocol = Transfer::protocolForChoice(choice);
  if (!protocol) return {};
  std::vector<Text> words = start();
  words.push_back(protocol->sendWord);
  words.push_back(fileName);
  return words;
}

std::vector<Text> downloadCommand(int choice, const Text& fileName) {
  const Transfer::Protocol* protocol = Transfer::protocolForChoice(choice);
  if (!protocol) return {};
  std::vector<Text> words = start();
  words.push_back("k");
  words.insert(words.end(), protocol->receiveWords.begin(), protocol->receiveWords.end());
  if (protocol->userNamesReceivedFile) words.push_back(session.config.downloadPath + fileName);
  return words;
}

std::vector<Text> downloadSettings() {
  return {"ORVANE_DOWNLOAD_PATH=" + session.config.downloadPath};
}
