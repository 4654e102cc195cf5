#include "host/linux/own_terminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {
// /dev/tty: whichever terminal controls the process that opens it.
const dev_t kControllingTerminal = makedev(5, 0);

// The controlling terminal's device from /proc/self/stat (its seventh field,
// tty_nr), 0 when there is none.
dev_t controllingTerminal() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold anything; the fields follow it.
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0;
  unsigned long number = 0;
  if (!(fields >> state >> parent >> group >> session >> number)) return 0;
  const unsigned int major = (number >> 8) & 0xFFF;
  const unsigned int minor = (number & 0xFF) | ((number >> 12) & 0xFFF00);
  return number ? makedev(major, minor) : 0;
}
}  // namespace

bool isOwnTerminal(dev_t device) {
  if (device == kControllingTerminal) return true;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) && isatty(fd) && own.st_rdev == device)
      return true;
  }
  const dev_t controlling = controllingTerminal();
  return controlling != 0 && controlling == device;
}

bool namesOwnTerminal(const std::string& path) {
  struct stat device {};
  return stat(path.c_str(), &device) == 0 && S_ISCHR(device.st_mode) &&
         isOwnTerminal(device.st_rdev);
}
