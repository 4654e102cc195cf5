#include "helpers/transfer/protocols.h"

namespace Transfer {
namespace {

// Every name the sender chooses must land in the folder the receiver runs in
// (pcz runs it in the download folder): restricted
// twice refuses absolute names, "..", new folders and hidden files. A file
// that is already there is kept; the new one arrives under a new name
// ("name.0").
const std::vector<std::string> kSenderNamesHere = {"-R", "-R", "-E"};
// The user typed this name with the download path in front, so it may name
// any folder the user can write; rx takes either block size.
const std::vector<std::string> kUserNamedXmodem = {"-U", "-c"};

const Protocol kProtocols[] = {
    {"Zmodem", "sz", {{"sz", "lsz"}, {}}, {"rz", "r"}, false, {{"rz", "lrz"}, kSenderNamesHere}},
    {"Ymodem", "sy", {{"sb", "lsb"}, {"-k"}}, {"ry"}, false, {{"rb", "lrb"}, kSenderNamesHere}},
    {"Xmodem", "sx", {{"sx", "lsx"}, {}}, {"rx"}, true, {{"rx", "lrx"}, kUserNamedXmodem}},
    {"Xmodem 1K", "s1", {{"sx", "lsx"}, {"-k"}}, {"r1"}, true, {{"rx", "lrx"}, kUserNamedXmodem}},
};

}  // namespace

std::span<const Protocol> protocols() { return kProtocols; }

const Protocol* protocolForChoice(int choice) {
  const std::span<const Protocol> all = protocols();
  if (choice < 1 || static_cast<size_t>(choice) > all.size()) return nullptr;
  return &all[static_cast<size_t>(choice) - 1];
}

}  // namespace Transfer
