#include "modem/modem.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "modem/modem_loop.h"

namespace Modem {

Options optionsFromEnvironment(int lineSpeed) {
  Options options;
  options.lineSpeed = lineSpeed;
  const char* pace = std::getenv("ORVANE_MODEM_PACE");
  options.pace = pace && std::strcmp(pace, "1") == 0;
  return options;
}

int open(const Options& options) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  Options chosen = options;
  if (!chosen.pace) chosen.pace = optionsFromEnvironment(chosen.lineSpeed).pace;
  try {
    std::thread(runModem, chosen, ends[1]).detach();
  } catch (const std::system_error& error) {
    ::close(ends[0]);
    ::close(ends[1]);
    errno = error.code().value() ? error.code().value() : EAGAIN;
    return -1;
  } catch (...) {
    ::close(ends[0]);
    ::close(ends[1]);
    errno = ENOMEM;
    return -1;
  }
  return ends[0];
}

}  // namespace Modem
