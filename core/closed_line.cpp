#include "core/closed_line.h"

#include "core/program.h"
#include "host/error_trap.h"
#include "host/serial_line.h"

void openSerialLine(const char* procedure, const Text& deviceText) {
  step(procedure, [&] {
    try {
      SerialLine::open(deviceText);
      Program::lineFailure = 0;
      Program::lineNoticeShown = false;
      Program::sendNoticeShown = false;
    } catch (const HostError& error) {
      Program::lineFailure = error.number;
      throw;
    }
  });
}

Text closedLineNotice() {
  // No failed open: the line was open and went away (the device vanished).
  const int number =
      Program::lineFailure != 0 ? Program::lineFailure : HostErrorNumber::DeviceIoError;
  const char* reason = hostErrorText(number);
  return Program::comSpec + ": " + reason;
}
