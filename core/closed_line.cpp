#include "core/closed_line.h"

#include "core/program.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

void openSerialLine(const Procedure& procedure, const Text& deviceText) {
  Program::lineFailure = procedure.callError(SerialLine::open, deviceText);
  if (Program::lineFailure != 0) return;
  Program::lineNoticeShown = false;
  Program::sendNoticeShown = false;
}

Text closedLineNotice() {
  // No failed open: the line was open and went away (the device vanished).
  const int number =
      Program::lineFailure != 0 ? Program::lineFailure : HostErrorNumber::DeviceIoError;
  const char* reason = hostErrorText(number);
  return Program::comSpec + ": " + reason;
}
