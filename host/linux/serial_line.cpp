// The serial line over a POSIX tty: "com1" and "com2" name the device the
// run chose (--line), else the devices in ORVANE_COM1 and ORVANE_COM2 (by
// default the virtual modem where the host has one, else /dev/ttyS0, and
// /dev/ttyS1). "modem" names the virtual modem: a device with no modem lines.
#include "host/serial_line.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/line_reader.h"
#include "host/linux/line_settings.h"
#include "host/linux/own_terminal.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "modem/modem.h"
#include "runtime/device_text.h"
#include "runtime/host_error.h"
#include "runtime/receive_buffer.h"
#include "runtime/text.h"

namespace {
constexpr int64_t kDsrWait = 10000000;     // microseconds for DSR at opening
constexpr int64_t kSendWait = 1000000;     // for CTS and DSR, and room, per byte
constexpr int64_t kModemLinePoll = 10000;  // between looks at the modem lines
// Waiting bytes one pass of the terminal loop may draw: a fraction of a
// millisecond of work, so a key typed during a flood is acted on at once.
constexpr int kPassBatch = 4096;

struct Line {
  bool open = false;
  int fd = -1;
  int port = 1;
  bool isTty = false;
  bool modemLines = false;   // TIOCMGET works: DSR and CTS are real
  bool marksErrors = false;  // the tty took PARMRK: received bytes carry marks
  bool vanishRaised = false;
  // A send timed out and the device has taken nothing since: sends are not
  // waited for until it takes a byte again.
  bool sendStalled = false;
  bool paced = false;  // the built-in modem hands bytes on at the line speed
  bool builtInModem = false;
  DeviceSpec lineSpec;
};
Line line;
ReceiveBuffer buffer;
bool taken = false;  // bytes were read since the key poll last asked

Line& openLine() {
  if (!line.open) raiseHostError(HostErrorNumber::BadFileNumber);
  return line;
}

}  // namespace

namespace {
std::string chosenDevice;
}  // namespace

void LineDevice::chooseDevice(const std::string& path) { chosenDevice = path; }

std::string LineDevice::devicePath(int port) {
  if (!chosenDevice.empty()) return chosenDevice;
  const char* name = port == 1 ? "ORVANE_COM1" : "ORVANE_COM2";
  const char* value = std::getenv(name);
  if (value && *value) return value;
  return port == 1 ? "modem" : "/dev/ttyS1";
}

namespace {

int modemState(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
}

// Waits while the main thread keeps the screen drawn and keys coming in.
void waitBriefly(int64_t micros) {
  FrontEnd::refreshIfDue();
  TerminalInput::wait(micros);
  Termination::check();
}

bool waitForLines(int fd, int wanted, int64_t limit) {
  const int64_t end = monotonicMicros() + limit;
  for (;;) {
    const int bits = modemState(fd);
    if (bits < 0 || (bits & wanted) == wanted) return true;
    if (monotonicMicros() >= end) return false;
    waitBriefly(kModemLinePoll);
  }
}

void closeDevice() {
  LineReader::stop();
  if (line.fd >= 0) {
    if (!LineReader::vanished() && line.isTty) {
      tcdrain(line.fd);
      int bits = TIOCM_DTR | TIOCM_RTS;
      ioctl(line.fd, TIOCMBIC, &bits);
      ioctl(line.fd, TIOCNXCL);
    }
    if (line.builtInModem) {
      Modem::close(line.fd);
    } else {
      ::close(line.fd);
    }
  }
  line = Line{};
  buffer.clear();
}

int openTty(const std::string& path, Line& l) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS)
      raiseHostError(HostErrorNumber::PermissionDenied);
    raiseHostError(HostErrorNumber::DeviceUnavailable);
  }
  // Never the program's own terminal, before any of its settings change.
  struct stat device {};
  if (fstat(fd, &device) != 0 || isOwnTerminal(device.st_rdev)) {
    ::close(fd);
    raiseHostError(HostErrorNumber::DeviceUnavailable);
  }
  termios settings{};
  // Exclusive use: no other program may open the device while it is ours.
  if (!isatty(fd) || tcgetattr(fd, &settings) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    raiseHostError(HostErrorNumber::DeviceUnavailable);
  }
  applyLineSettings(l.lineSpec, settings);
  if (tcsetattr(fd, TCSANOW, &settings) != 0) {
    ::close(fd);
    raiseHostError(HostErrorNumber::DeviceUnavailable);
  }
  int bits = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &bits);
  l.isTty = true;
  l.marksErrors = tcgetattr(fd, &settings) == 0 && (settings.c_iflag & PARMRK);
  l.modemLines = modemState(fd) >= 0;
  return fd;
}

int openModem(const DeviceSpec& lineSpec, bool& paced) {
  const Modem::Options options = Modem::optionsFromEnvironment(lineSpec.speed);
  paced = options.pace;
  const int fd = Modem::open(options);
  if (fd >= 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
  }
  raiseHostError(errno == ENOMEM ? HostErrorNumber::OutOfMemory
                                 : HostErrorNumber::DeviceUnavailable);
}

bool countsOverruns(int fd) {
  serial_icounter_struct counts{};
  return ioctl(fd, TIOCGICOUNT, &counts) == 0;
}

void markVanished() {
  // The reader notes it too; a failed write may see it first.
  LineReader::stop();
}

// How long a send may wait: a second, or nothing on a line that has
// already timed out without taking anything since.
int64_t sendWait() { return line.sendStalled ? 0 : kSendWait; }

[[noreturn]] void sendTimedOut() {
  line.sendStalled = true;
  raiseHostError(HostErrorNumber::DeviceTimeout);
}

// Waits up to `micros` for room in the device; a signal that ends the
// program ends the wait too. False when no room came in time.
bool waitForRoom(int64_t micros) {
  const int64_t end = monotonicMicros() + micros;
  for (;;) {
    const int64_t left = end - monotonicMicros();
    pollfd p[2] = {{line.fd, POLLOUT, 0}, {Wakeup::fd(), POLLIN, 0}};
    if (poll(p, 2, left > 0 ? static_cast<int>((left + 999) / 1000) : 0) > 0) {
      if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        line.vanishRaised = true;
        raiseHostError(HostErrorNumber::DeviceIoError);
      }
      if (p[0].revents & POLLOUT) return true;
      if (p[1].revents & POLLIN) {
        Wakeup::drain();
        Termination::check();
      }
    }
    if (monotonicMicros() >= end) return false;
  }
}

void writeAll(const uint8_t* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(line.fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
      line.sendStalled = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The device takes nothing more for now: a stopped line times out.
      if (!waitForRoom(sendWait())) sendTimedOut();
      continue;
    }
    line.vanishRaised = true;
    markVanished();
    raiseHostError(HostErrorNumber::DeviceIoError);
  }
}

bool vanished() { return LineReader::vanished() || (line.open && line.vanishRaised); }

// The open tty's settings again, with or without errors marked in the data.
void reapplySettings(bool markErrors) {
  termios settings{};
  if (line.isTty && tcgetattr(line.fd, &settings) == 0) {
    applyLineSettings(line.lineSpec, settings, markErrors);
    tcsetattr(line.fd, TCSANOW, &settings);
  }
}
}  // namespace

namespace SerialLine {

void open(const Text& deviceText) {
  if (line.open && !vanished()) raiseHostError(HostErrorNumber::FileAlreadyOpen);
  if (line.open) closeDevice();
  Line l;
  l.lineSpec = parseDeviceText(deviceText);
  l.port = l.lineSpec.port;
  const std::string path = LineDevice::devicePath(l.port);
  l.builtInModem = equalIgnoringCase(path, "modem");
  l.fd = l.builtInModem ? openModem(l.lineSpec, l.paced) : openTty(path, l);
  if (l.modemLines && !waitForLines(l.fd, TIOCM_DSR, kDsrWait)) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(l.fd, TIOCMBIC, &bits);
    ::close(l.fd);
    raiseHostError(HostErrorNumber::DeviceTimeout);
  }
  buffer.reset(static_cast<size_t>(l.lineSpec.receiveBuffer));
  l.open = true;
  line = l;
  LineReader::start({line.fd, line.marksErrors, line.isTty && countsOverruns(line.fd)}, buffer);
}

bool dataWaiting() {
  Line& l = openLine();
  if (!buffer.empty()) return true;
  // A line that went away says so once, through the next read.
  return vanished() && !l.vanishRaised;
}

Text read(int count) {
  Line& l = openLine();
  if (int error = buffer.takeError()) raiseHostError(error);
  Text out;
  while (static_cast<int>(out.size()) < count) {
    uint8_t byte;
    if (buffer.pop(byte)) {
      out += static_cast<char>(byte);
      taken = true;
      LineReader::roomMade();
      continue;
    }
    if (vanished()) {
      l.vanishRaised = true;
      raiseHostError(HostErrorNumber::DeviceIoError);
    }
    waitBriefly(FrontEnd::kRefreshInterval);
  }
  return out;
}

void send(const Text& text, bool lineEnd) {
  Line& l = openLine();
  if (vanished()) raiseHostError(HostErrorNumber::DeviceIoError);
  const Text bytes = lineEnd ? text + "\r" : text;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!l.modemLines) {
    writeAll(data, bytes.size());
    return;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!waitForLines(l.fd, TIOCM_CTS | TIOCM_DSR, sendWait())) sendTimedOut();
    writeAll(data + i, 1);
  }
}

void close() {
  if (!line.open) return;
  closeDevice();
}

bool isOpen() { return line.open && !vanished(); }

bool peek(uint8_t& byte) { return line.open && buffer.peek(byte); }

// A paced line shows each byte as it comes, one a pass.
int passBatch() { return line.paced ? 1 : kPassBatch; }

}  // namespace SerialLine

namespace LineDevice {

bool bytesWaiting() { return line.open && !buffer.empty(); }
bool takenSinceAsked() { return std::exchange(taken, false); }
int fd() { return line.open && !vanished() ? line.fd : -1; }
int port() { return line.port; }

void lendToChild() {
  if (fd() < 0) return;
  LineReader::pause();
  reapplySettings(false);
  // The child reads and writes the line as a plain blocking descriptor.
  fcntl(line.fd, F_SETFL, fcntl(line.fd, F_GETFL) & ~O_NONBLOCK);
}

void takeBackFromChild() {
  if (fd() < 0) return;
  fcntl(line.fd, F_SETFL, fcntl(line.fd, F_GETFL) | O_NONBLOCK);
  reapplySettings(true);
  LineReader::resume();
}

}  // namespace LineDevice
