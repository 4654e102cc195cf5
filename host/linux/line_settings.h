// The termios settings of a serial device for a device text: raw 8-bit
// input and output, no carrier needed, the speed, parity (mark and space
// through CMSPAR), data bits and stop bits (1.5 as two), the flow control
// (CRTSCTS, IXON and IXOFF), and received errors and breaks marked in the
// data (PARMRK) so they can be reported. A rate with no standard constant is
// set apart (line_rate.h).
#pragma once
#include <termios.h>

#include "runtime/device_text.h"

// The speed constant (B2400 ... B4000000) for a speed in bits per second, 0
// if none.
speed_t speedConstant(int bitsPerSecond);

// Fills `settings` (which holds the device's current settings) for `lineSpec`.
void applyLineSettings(const DeviceSpec& lineSpec, termios& settings, bool markErrors = true);
