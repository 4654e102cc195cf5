// Setting the Linux host up and taking it down, the program's end, and the
// services the common code leaves to the host (the untrapped report, the
// display controller).
#include "host/linux/linux_host.h"

#include <unistd.h>

#include "host/host_services.h"
#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/own_terminal.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "host/serial_line.h"
#include "runtime/data_file.h"
#include "runtime/error_trap.h"
#include "runtime/host_error.h"
#include "runtime/line_capture.h"
#include "runtime/video.h"

namespace LinuxHost {
namespace {
Text untrappedReport;
}

std::string start(const Choices& choices) {
  LineDevice::chooseDevice(choices.line);
  for (int port : {1, 2}) {
    const std::string device = LineDevice::devicePath(port);
    if (namesOwnTerminal(device))
      return device + " is the terminal Orvane runs in, not a serial line";
  }
  Termination::installHandlers();
  std::string problem = FrontEnd::start(STDIN_FILENO, STDOUT_FILENO);
  if (!problem.empty()) return problem;
  TerminalInput::setFd(STDIN_FILENO, FrontEnd::utf8());
  if (FrontEnd::depth() == ColourDepth::Mono) {
    Video::Geometry mono = Video::geometry();
    mono.mode = 7;
    Video::configure(mono);
  }
  return {};
}

void stop() {
  LineCapture::stop();
  try {
    SerialLine::close();
  } catch (...) {
  }
  try {
    DataFile::closeAll();
  } catch (...) {
  }
  FrontEnd::stop();
}

void noteReport(const Text& report) { untrappedReport = report; }
const Text& report() { return untrappedReport; }
}  // namespace LinuxHost

namespace Host {

void exit() {
  closeAll();
  throw ProgramExit{0};
}

}  // namespace Host

namespace ErrorTrap {
void reportShown(const Text& report) {
  LinuxHost::noteReport(report);
  FrontEnd::refresh();
}
}  // namespace ErrorTrap

namespace Video {
// There is no display controller: the terminal's cursor is curses' business.
void portWrite(uint16_t, uint8_t) {}
}  // namespace Video
