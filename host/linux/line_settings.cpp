#include "host/linux/line_settings.h"

speed_t speedConstant(int bitsPerSecond) {
  switch (bitsPerSecond) {
    case 75:
      return B75;
    case 110:
      return B110;
    case 150:
      return B150;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    default:
      return 0;
  }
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
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const speed_t speed = speedConstant(lineSpec.speed);
  if (speed) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
}
