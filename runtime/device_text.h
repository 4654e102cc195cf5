// The serial device text: port ":" speed "," parity "," data "," stop
// [",RB" size]. Shared by every host.
#pragma once
#include "runtime/flow_control.h"
#include "runtime/text.h"

struct DeviceSpec {
  int port = 1;  // 1 or 2
  int speed = 2400;
  char parity = 'N';  // N E O S M
  int dataBits = 8;
  int stopBits2x = 2;  // 2 = 1 stop bit, 3 = 1.5, 4 = 2
  int receiveBuffer = 512;
  // Not part of the text: the host sets it from the line's flow control.
  FlowControl flow = FlowControl::Modem;
};

// Raises BadFileName for any text the line does not accept: a port
// other than com1/com2 (any letter case), a speed that is not a whole number
// from 50 to 4000000 (runtime/line_speed.h), parity other than N E O S M, data bits
// outside 5-8, 8 data bits with a parity other than N, stop bits other than
// 1, 1.5, 2, an option other than RBn.
DeviceSpec parseDeviceText(const Text& text);
