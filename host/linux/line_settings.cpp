#include "host/linux/line_settings.h"

namespace {
struct StandardSpeed {
  int bitsPerSecond;
  speed_t constant;
};
constexpr StandardSpeed kStandardSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};
}  // namespace

speed_t speedConstant(int bitsPerSecond) {
  for (const StandardSpeed& speed : kStandardSpeeds)
    if (speed.bitsPerSecond == bitsPerSecond) return speed.constant;
  return 0;
}

void applyLineSettings(const DeviceSpec& lineSpec, termios& t, bool markErrors) {
  cfmakeraw(&t);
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
  if (lineSpec.stopBits2x > 2) t.c_cflag |= CSTOPB;
  const FlowRules flow = flowRules(lineSpec.flow);
  if (flow.deviceWaitsForCts) t.c_cflag |= CRTSCTS;
  if (flow.xonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const speed_t speed = speedConstant(lineSpec.speed);
  if (speed) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
}
