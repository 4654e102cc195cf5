// Setting the Linux host up for the program and taking it down again.
#pragma once
#include <string>

#include "runtime/text.h"

namespace LinuxHost {
// What the command line chose of the host for this run.
struct Choices {
  // The device both ports name (a path, or "modem"), in place of ORVANE_COM1
  // and ORVANE_COM2; empty for those.
  std::string line;
};

// Takes over the user's terminal (standard input and output): the screen,
// raw keys, the signals that end the program. A terminal with fewer than
// eight colours runs in monochrome video mode 7. Returns an error text when
// there is no usable terminal or a port names the terminal itself.
std::string start(const Choices& choices = {});
// Closes the line and the files and leaves the terminal as it was found.
// Safe on every path and more than once.
void stop();
// The untrapped error's report, kept to be repeated on standard error once
// the screen is gone.
void noteReport(const Text& report);
const Text& report();
}  // namespace LinuxHost
