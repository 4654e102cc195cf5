/*
 * Sets and reads a tty's bit rate through the kernel's termios2. A requested rate is looked up in
 * a table of standard rates: one found there goes to the kernel as its constant, any other as
 * BOTHER with the number itself in the speed fields. Failures come back as return values, an errno
 * when setting and 0 when reading.
 */
#include "host/linux/line_rate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {
struct StandardRate {
  int bitsPerSecond;
  unsigned constant;
};
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// 0 can mean "not standard" because the table has no B0 row. 115200 gives B115200, while 31250 has
// no row and gives BOTHER.
unsigned constantFor(int bitsPerSecond) {
  const unsigned standard = standardRateConstant(bitsPerSecond);
  return standard ? standard : BOTHER;
}
}  // namespace

unsigned standardRateConstant(int bitsPerSecond) {
  for (const StandardRate& rate : kStandardRates)
    if (rate.bitsPerSecond == bitsPerSecond) return rate.constant;
  return 0;
}

int setLineRate(int fd, int bitsPerSecond) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return errno;
  // Clears the output rate and the input rate above it, since OR-ing into old bits would mix two
  // constants. An input field left at zero makes the input follow the output rate.
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= constantFor(bitsPerSecond);
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(bitsPerSecond);
  return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno;
}

int lineRate(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return 0;
  return static_cast<int>(t.c_ospeed);
}
