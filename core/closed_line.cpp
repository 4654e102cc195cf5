/*
 * Opens the line, records the outcome in the session, and builds from that record and the line's
 * present state the texts that tell the user why it is closed, waiting or back.
 */
#include "core/closed_line.h"

#include "core/session.h"
#include "host/serial_line.h"
#include "runtime/procedure.h"

void openSerialLine(const Procedure& procedure, const Text& deviceText) {
  session.lineFailure = procedure.callError(SerialLine::open, deviceText);
  // A failed open leaves lineWasOpen and the notice flags as they were.
  if (session.lineFailure != 0) return;
  // Asked separately, since an open without an error may still leave the line waiting for its
  // device.
  session.lineWasOpen = SerialLine::isOpen();
  session.lineNoticeShown = false;
  session.sendNoticeShown = false;
}

Text closedLineNotice() {
  if (SerialLine::waiting() && session.lineFailure == 0 && !session.lineWasOpen)
    return session.comSpec + ": waiting for a USB serial adapter";
  // No failed open: the line was open and went away (the device vanished).
  const int number =
      session.lineFailure != 0 ? session.lineFailure : HostErrorNumber::DeviceIoError;
  Text notice = session.comSpec + ": " + hostErrorText(number);
  const Text problem = SerialLine::openProblem();
  if (session.lineFailure != 0 && !problem.empty()) notice += ": " + problem;
  if (SerialLine::waiting()) notice += ", waiting for " + SerialLine::deviceName();
  return notice;
}

Text lineBackNotice(bool wasOpen) {
  const Text port = session.comSpec.substr(0, session.comSpec.find(':'));
  return port + ": " + SerialLine::deviceName() + (wasOpen ? " is back" : " is here");
}

const Text& lineItem() {
  if (!SerialLine::waiting()) return session.comSpec;
  // As wide as comSpec, so the items after it stay where they stood.
  static Text item;
  item = "waiting";
  // Pads only, never cuts: for "com1:2400,N,8,1" (15 characters) "waiting" gains 8 spaces. The
  // next waiting call rewrites the returned text.
  if (item.size() < session.comSpec.size()) item.resize(session.comSpec.size(), ' ');
  return item;
}
