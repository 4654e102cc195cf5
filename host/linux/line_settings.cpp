/*
 * Turns a parsed device text into termios flags in memory, starting from raw mode; nothing reaches
 * the device until the caller hands the structure to tcsetattr.
 */
#include "host/linux/line_settings.h"

#include "host/linux/line_rate.h"

speed_t speedConstant(int bitsPerSecond) {
  return static_cast<speed_t>(standardRateConstant(bitsPerSecond));
}

void applyLineSettings(const DeviceSpec& lineSpec, termios& t, bool markErrors) {
  cfmakeraw(&t);
  // cfmakeraw leaves IXOFF, IXANY, IGNPAR and INPCK as they were, so earlier settings would
  // otherwise survive.
  t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | IXON | IXOFF | IXANY | INPCK | PARMRK);
  // Errors and breaks arrive as 255 0 x (a real 255 as 255 255).
  if (markErrors) t.c_iflag |= INPCK | PARMRK;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CREAD | CLOCAL | HUPCL;
  switch (lineSpec.dataBits) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }
  switch (lineSpec.parity) {
    case 'E':
      t.c_cflag |= PARENB;
      break;
    case 'O':
      t.c_cflag |= PARENB | PARODD;
      break;
    case 'S':
      t.c_cflag |= PARENB | CMSPAR;
      break;  // parity bit always 0
    case 'M':
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;  // parity bit always 1
    default:
      break;
  }
  // Counted in half bits: 2 is one stop bit, while 3 and 4 both set CSTOPB.
  if (lineSpec.stopBits2x > 2) t.c_cflag |= CSTOPB;
  const FlowRules flow = flowRules(lineSpec.flow);
  if (flow.deviceWaitsForCts) t.c_cflag |= CRTSCTS;
  if (flow.xonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const speed_t speed = speedConstant(lineSpec.speed);
  // Zero is B0, which would hang up the line; without a constant the old speed stays, and
  // setLineRate sets the real one afterwards.
  if (speed) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
}
