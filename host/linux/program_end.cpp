// The end of the program: closing everything, and the services the common
// code leaves to the host (the untrapped report, the display controller).
#include "host/host_services.h"
#include "host/linux/front_end.h"
#include "host/linux/linux_host.h"
#include "host/serial_line.h"
#include "runtime/data_file.h"
#include "runtime/error_trap.h"
#include "runtime/host_error.h"
#include "runtime/line_capture.h"
#include "runtime/video.h"

namespace Host {

void closeAll() {
  LineCapture::stop();
  DataFile::closeAll();
  SerialLine::close();
}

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
