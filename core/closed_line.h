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
// "com1:2400,N,8,1: Device unavailable"; a line that was open and has gone
// shows "Device I/O error".
Text closedLineNotice();
