// A small program over the Linux host alone, for the system tests: it runs
// one host service in a real terminal so the test can watch it in tmux.
//   linux_host_probe shell           the shell, then "Back from the shell."
//   linux_host_probe command WORD... a command's output on page 0
//   linux_host_probe keys            each key as "ch,scan" until Esc
//   linux_host_probe pause SECONDS   Clock::pause, then the key that ended it
//   linux_host_probe untrapped       an error with no trap: the report, a key
#include <cstdio>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/host_services.h"
#include "host/keyboard.h"
#include "host/linux/linux_host.h"
#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/host_error.h"

namespace {
void say(const std::string& text) { Console::print(text, true); }

int run(const std::vector<std::string>& args) {
  const std::string what = args.empty() ? "" : args[0];
  if (what == "shell") {
    Console::selectPages(2, 2);
    Console::setColours(7, 0);
    Console::clearTextArea();
    say("Type EXIT to return to Orvane.");
    Host::runShell();
    Console::selectPages(0, 0);
    say("Back from the shell.");
  } else if (what == "command") {
    say("Before the command.");
    try {
      Host::runCommand(std::vector<Text>(args.begin() + 1, args.end()));
    } catch (const HostError& e) {
      say("Error " + std::to_string(e.number));
    }
    say("After the command.");
  } else if (what == "keys") {
    say("Keys:");
    for (;;) {
      const KeyEvent key = Keyboard::wait();
      say(std::to_string(key.ch) + "," + std::to_string(key.scan));
      if (key.ch == 27) break;
    }
  } else if (what == "untrapped") {
    say("An error comes.");
    ErrorTrap::dispatch(HostError{HostErrorNumber::DeviceTimeout}, "openLine");
  } else if (what == "pause") {
    Clock::pause(std::stod(args.at(1)));
    say("Paused.");
    if (Keyboard::keyWaiting()) {
      const KeyEvent key = Keyboard::wait();
      say("Key " + std::to_string(key.ch));
    }
  } else {
    return 2;
  }
  say("Done.");
  Keyboard::wait();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string problem = LinuxHost::start();
  if (!problem.empty()) {
    std::fprintf(stderr, "linux_host_probe: %s\n", problem.c_str());
    return 1;
  }
  int status;
  try {
    status = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ProgramExit& end) {
    status = end.status;
  }
  LinuxHost::stop();
  if (!LinuxHost::report().empty())
    std::fprintf(stderr, "linux_host_probe: %s\n", LinuxHost::report().c_str());
  return status;
}
