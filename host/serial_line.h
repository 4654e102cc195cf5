// The serial line, channel 1. Implemented by each host over the shared device
// text checks (runtime/device_text.h) and receive buffer
// (runtime/receive_buffer.h): host/linux/serial_line.cpp (termios devices and
// the built-in modem of modem/), host/sim/sim_serial.cpp (scripted bytes) and
// host/headless/ (no line).
#pragma once
#include <cstdint>
#include <optional>

#include "runtime/flow_control.h"
#include "runtime/text.h"

namespace SerialLine {
// comSpec, optionally followed by ",RB" and a size ("com1:2400,N,8,1,RB3072").
// Raises DTR and RTS, waits up to 10 s for DSR. Errors: BadFileName for a
// bad device text, DeviceUnavailable for no such port or one in use,
// PermissionDenied, DeviceTimeout when DSR comes late.
void open(const Text& deviceText);
// A byte waits. BadFileNumber when the line is not open.
bool dataWaiting();
// Waits for that many bytes. A recorded receive error (DeviceIoError,
// CommBufferOverflow) is raised before any byte is taken. BadFileNumber when
// the line is not open.
Text read(int count);
// The bytes as passed; the line end is one carriage return. Each byte waits
// up to 1 s for CTS and DSR, and for the device to take it (DeviceTimeout).
// Once a send has timed out, sends raise DeviceTimeout at once, without
// waiting, until the line takes a byte again. BadFileNumber when not open.
void send(const Text& text, bool lineEnd);
// Lets queued bytes go, drops DTR and RTS. Closing a closed line does nothing.
void close();
// Not an operation the program's procedures use; the terminal's closed-line
// handling asks it.
bool isOpen();
// Neither is one either: the terminal loop asks them to draw more than one
// waiting byte in a pass. The next waiting byte, left waiting (false when
// none waits or the line is not open), and how many bytes a pass may take.
bool peek(uint8_t& byte);
int passBatch();
// read(1) of a byte that waits, without a text: the recorded receive error
// is raised first, as read raises it. False, and nothing taken, when no byte
// waits; the caller then reads as it would have.
bool take(uint8_t& byte);

// What the serial lines of today add, none of them a procedure's operation
// either. The flow control from the next opening on, and at once on an open
// line (modem, the default, is the behaviour described above).
void setFlowControl(FlowControl flow);
// The open line's rate from now on (a call's, from its directory entry),
// read back as an opening does: false, the rate kept, when the device
// refuses it or sets it over 3 % off.
bool setSpeed(int bitsPerSecond);
// A break on the line (about 250 ms on a serial device; the call's own on
// the built-in modem): false when the line or its call has none.
bool sendBreak();
// The device went away, or a line that picks its device has none yet, and
// the line watches for it; isOpen() is false meanwhile.
bool waiting();
// While waiting: looks for the device, at most twice a second, and opens it
// with the settings it had, sending nothing; true when it is open again.
bool reopenIfBack();
// The device the line has open or waits for, as named ("/dev/ttyUSB0").
Text deviceName();
// Why the last open failed where the error's number does not say it all (a
// rate the device refused or set too far off); "" otherwise.
Text openProblem();
// Nor these, which the profiles ask. The open line is the built-in modem
// (not a device, which may or may not have a modem).
bool isBuiltInModem();
// A call is up: the built-in modem's call, or DCD on a device with modem
// lines; nothing where the line cannot tell (a device without modem lines,
// a closed line).
std::optional<bool> carrier();
// What a call dialled from now on tells the far side about the terminal:
// its type and window.
void tellTerminal(const Text& type, int columns, int rows);
}  // namespace SerialLine
