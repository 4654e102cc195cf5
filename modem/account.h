// The user's account as the links that log in or remember hosts see it.
#pragma once
#include <string>

namespace Modem {

// The name the account logs in with, "" when there is none.
std::string loginName();

// The account's home folder as the password database has it, as OpenSSH
// takes it ($HOME does not count). For tests only, ORVANE_TEST_HOME in the
// environment puts another folder in its place.
std::string homeFolder();

// Where Orvane keeps what it remembers of hosts: $XDG_CONFIG_HOME/orvane,
// or .config/orvane in the home folder.
std::string configFolder();

// Makes `folder` and the folders above it that are missing, for the user
// alone (0700); false when it cannot be made.
bool makeFolder(const std::string& folder);

}  // namespace Modem
