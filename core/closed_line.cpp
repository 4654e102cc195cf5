#include "core/closed_line.h"

#include "core/session.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

void openSerialLine(const Procedure& procedure, const Text& deviceText) {
  session.lineFailure = procedure.callError(SerialLine::open, deviceText);
  if (session.lineFailure != 0) return;
  session.lineNoticeShown = false;
  session.sendNoticeShown = false;
}

Text closedLineNotice() {
  // No failed open: the line was open and went away (the device vanished).
  const int number =
      session.lineFailure != 0 ? session.lineFailure : HostErrorNumber::DeviceIoError;
  const char* reason = hostErrorText(number);
  return session.comSpec + ": " + reason;
}
