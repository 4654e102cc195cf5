// The end of a call whose directory entry's settings are in force, so that
// they are undone: the modem's NO CARRIER (or the BUSY, NO ANSWER or NO
// DIALTONE of a dial that failed) on a line of its own, the line's carrier
// dropping after it was up (the built-in modem's call, DCD on a device with
// modem lines), or the hang-up.
#pragma once
#include <cstdint>

// A byte the terminal drew from the line.
void watchCallEnd(uint8_t byte);
// Once a pass: the carrier.
void watchCarrier();
// The settings of the call are undone; the run's profile again.
void endCall();
// A call's settings came in force: watching starts afresh.
void startCallWatch();
