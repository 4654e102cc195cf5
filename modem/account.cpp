/*
 * Looks up the user's name and folders, and makes a folder path when one is needed. The
 * configuration folder rests on the home folder unless XDG_CONFIG_HOME gives an absolute path.
 */
#include "modem/account.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Modem {

std::string loginName() {
  if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_name)
    return account->pw_name;
  for (const char* variable : {"LOGNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name && *name) return name;
  }
  return "";
}

std::string homeFolder() {
  if (const char* test = std::getenv("ORVANE_TEST_HOME"); test && *test) return test;
  if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
    return account->pw_dir;
  return "";
}

std::string configFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/orvane";
  return homeFolder() + "/.config/orvane";
}

bool makeFolder(const std::string& folder) {
  if (folder.empty()) return false;
  // Parents come first: "/a/b" makes "/a", then "/a/b". Searching from 1 skips the root slash.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  // mkdir reports EEXIST for a plain file too, so the result must be checked as a folder.
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace Modem
