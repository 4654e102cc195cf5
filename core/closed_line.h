// The terminal without an open serial line: an open that failed, a hang-up
// whose reopening failed, or a device that went away. The line is then left
// alone (no data checks, reads or sends) and the user is told once why.
#pragma once
#include "runtime/procedure.h"
#include "runtime/text.h"

// SerialLine::open as one step of `procedure`; a failure goes to the error
// trap as usual and is remembered in session.lineFailure for the notice (a
// successful open clears it). Whoever reopens the line uses this.
void openSerialLine(const Procedure& procedure, const Text& deviceText);

// The notice: comSpec and the error's text, e.g.
// "com1:2400,N,8,1: Device unavailable", with the device's own words where
// the host has them (a rate it refused); a line that was open and has gone
// shows "Device I/O error", and the device it waits for. A line that waits
// for an adapter it never had says so.
Text closedLineNotice();

// A line that waited has its device again: "com1: /dev/ttyUSB0 is back"
// ("is here" for one it never had).
Text lineBackNotice(bool wasOpen);

// The status line's item for the line: comSpec, or "waiting" while the line
// waits for its device.
const Text& lineItem();
