// orvane: the terminal program on the user's terminal. Whatever way the
// program ends, the line is closed and the terminal left as it was found.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/screens.h"
#include "host/host_error.h"
#include "host/linux/linux_host.h"
#include "menus/screen_table.h"

namespace {
[[noreturn]] void onTerminate() {
  LinuxHost::stop();
  std::fputs("orvane: ended by an unexpected fault\n", stderr);
  std::abort();
}
}  // namespace

int main() {
  const std::string problem = LinuxHost::start();
  if (!problem.empty()) {
    std::fprintf(stderr, "orvane: %s\n", problem.c_str());
    return 1;
  }
  std::set_terminate(onTerminate);
  int status = 0;
  try {
    status = runProgram(programScreens());
  } catch (const ProgramExit& end) {
    status = end.status;
  } catch (const std::exception& fault) {
    LinuxHost::stop();
    std::fprintf(stderr, "orvane: %s\n", fault.what());
    return 70;
  }
  LinuxHost::stop();
  if (!LinuxHost::report().empty())
    std::fprintf(stderr, "orvane: %s\n", LinuxHost::report().c_str());
  return status;
}
