// The serial line over a POSIX tty: "com1" and "com2" name the device the
// run chose (--line), else the devices in ORVANE_COM1 and ORVANE_COM2 (by
// default the virtual modem where the host has one, else /dev/ttyS0, and
// /dev/ttyS1). "modem" names the virtual modem: a device with no modem lines;
// "auto" the USB serial adapter plugged in last (usb_adapters.h).
//
// A device that goes away is watched for by its path: as soon as the path
// opens again it is opened with the same settings, and nothing is sent. A
// pty named by its own /dev/pts number is not watched: the number goes to
// whichever pty is made next.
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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/linux/front_end.h"
#include "host/linux/line_device.h"
#include "host/linux/line_rate.h"
#include "host/linux/line_reader.h"
#include "host/linux/line_settings.h"
#include "host/linux/own_terminal.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/linux/termination.h"
#include "host/linux/usb_adapters.h"
#include "modem/modem.h"
#include "runtime/device_text.h"
#include "runtime/host_error.h"
#include "runtime/line_speed.h"
#include "runtime/receive_buffer.h"
#include "runtime/text.h"

namespace {
constexpr int64_t kDsrWait = 10000000;     // microseconds for DSR at opening
constexpr int64_t kSendWait = 1000000;     // for CTS and DSR, and room, per byte
constexpr int64_t kModemLinePoll = 10000;  // between looks at the modem lines
// Waiting bytes one pass of the terminal loop may draw: a fraction of a
// millisecond of work, so a key typed during a flood is acted on at once.
constexpr int kPassBatch = 4096;
// The reader never drops a byte: when the buffer is full it leaves the rest
// with the device. So the buffer's size decides only how often the reader
// and the terminal hand over to each other, and a flood needs few.
constexpr size_t kStagedBytes = 64 * 1024;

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
  bool isModem = false;
  DeviceSpec lineSpec;
  std::string path;  // as named: "/dev/ttyUSB0", "modem"
};
Line line;
// What the built-in modem's calls tell the far side, and its call's state;
// kept from one opening of the line to the next.
const std::shared_ptr<Modem::Status> modemStatus = std::make_shared<Modem::Status>();
ReceiveBuffer buffer;
bool taken = false;  // bytes were read since the key poll last asked
FlowControl flow = FlowControl::Modem;
std::string problem;  // why the last open failed, beyond its number

// The line waits for its device: the settings and the path it had.
struct Watch {
  bool on = false;
  DeviceSpec lineSpec;
  std::string named;       // the path as given, or "auto"
  std::string lastOpened;  // the path last opened, for the notices
  int64_t nextLook = 0;    // monotonic microseconds
};
Watch watch;
// The device named in the last open that worked: its absence later is a
// device that went away, not a mistake in the settings.
std::string everOpened;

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

// Between two looks for a device that went away; ORVANE_LINE_WATCH_MS
// shortens it for tests.
int64_t lookInterval() {
  static const int64_t micros = [] {
    const char* value = std::getenv("ORVANE_LINE_WATCH_MS");
    const long millis = value && *value ? std::strtol(value, nullptr, 10) : 0;
    return millis > 0 ? millis * 1000 : int64_t{500000};
  }();
  return micros;
}

bool isAuto(const std::string& path) { return equalIgnoringCase(path, "auto"); }

// A pty's slave by its number: not the same device once it has gone.
bool namesPtyByNumber(const std::string& path) { return path.rfind("/dev/pts/", 0) == 0; }

bool watchable(const std::string& named) {
  return !equalIgnoringCase(named, "modem") && !namesPtyByNumber(named);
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
    if (line.isModem) {
      Modem::close(line.fd);
    } else {
      ::close(line.fd);
    }
  }
  line = Line{};
  buffer.clear();
}

[[noreturn]] void refuseRate(int fd, int asked, int got, int error) {
  problem = rateProblem(asked, got, error ? std::strerror(error) : "");
  ::close(fd);
  raiseHostError(HostErrorNumber::BadFileName);
}

// The rate asked for, read back: one the device refused or set more than
// 3 % off is no line at all.
void setRate(int fd, int asked) {
  const int error = setLineRate(fd, asked);
  const int got = lineRate(fd);
  if (error != 0 || !rateCloseEnough(asked, got)) refuseRate(fd, asked, got, error);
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
  setRate(fd, l.lineSpec.speed);
  int bits = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &bits);
  l.isTty = true;
  l.marksErrors = tcgetattr(fd, &settings) == 0 && (settings.c_iflag & PARMRK);
  l.modemLines = modemState(fd) >= 0;
  return fd;
}

int openModem(const DeviceSpec& lineSpec, bool& paced) {
  Modem::Options options = Modem::optionsFromEnvironment(lineSpec.speed);
  options.status = modemStatus;
  modemStatus->setCallUp(false);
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
    setLineRate(line.fd, line.lineSpec.speed);
  }
}

// The device sends a break only once what it has queued has gone: a line
// that holds its bytes back (CTS low under RTS/CTS, an XOFF) would keep the
// program waiting. False when it still holds bytes after a second.
bool outputDrains(int fd) {
  const int64_t end = monotonicMicros() + kSendWait;
  for (;;) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) return true;
    if (monotonicMicros() >= end) return false;
    waitBriefly(kModemLinePoll);
  }
}

// Opens `lineSpec` on the device `named` names (a path, "modem" or
// "auto"); raises as open does. False when an automatic choice found no
// adapter.
bool openDevice(const DeviceSpec& lineSpec, const std::string& named) {
  Line l;
  l.lineSpec = lineSpec;
  l.port = lineSpec.port;
  l.path = named;
  if (isAuto(named)) {
    l.path = UsbAdapters::newest();
    if (l.path.empty()) return false;
  }
  l.isModem = equalIgnoringCase(l.path, "modem");
  l.fd = l.isModem ? openModem(l.lineSpec, l.paced) : openTty(l.path, l);
  if (l.modemLines && flowRules(l.lineSpec.flow).openWaitsForDsr && !watch.on &&
      !waitForLines(l.fd, TIOCM_DSR, kDsrWait)) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(l.fd, TIOCMBIC, &bits);
    ::close(l.fd);
    raiseHostError(HostErrorNumber::DeviceTimeout);
  }
  buffer.reset(std::max(static_cast<size_t>(l.lineSpec.receiveBuffer), kStagedBytes));
  l.open = true;
  line = l;
  LineReader::start({line.fd, line.marksErrors, line.isTty && countsOverruns(line.fd)}, buffer);
  return true;
}

void startWatching(const DeviceSpec& lineSpec, const std::string& named) {
  watch.on = true;
  watch.lineSpec = lineSpec;
  watch.named = named;
  watch.nextLook = monotonicMicros() + lookInterval();
}

// A device that was open and has gone: its path is watched from now on.
void watchIfGone() {
  if (watch.on || !line.open || !vanished() || !watchable(watch.named)) return;
  const DeviceSpec lineSpec = line.lineSpec;
  watch.lastOpened = line.path;
  closeDevice();
  startWatching(lineSpec, watch.named);
}
}  // namespace

namespace SerialLine {

void open(const Text& deviceText) {
  if (line.open && !vanished()) raiseHostError(HostErrorNumber::FileAlreadyOpen);
  if (line.open) closeDevice();
  watch.on = false;
  problem.clear();
  DeviceSpec lineSpec = parseDeviceText(deviceText);
  lineSpec.flow = flow;
  const std::string named = LineDevice::devicePath(lineSpec.port);
  watch.named = named;
  try {
    if (!openDevice(lineSpec, named)) {
      startWatching(lineSpec, named);
      return;
    }
  } catch (const HostError& error) {
    // A device this run has had open, or an adapter yet to come, is waited
    // for while it is away.
    if (error.number == HostErrorNumber::DeviceUnavailable && named == everOpened &&
        watchable(named) && access(named.c_str(), F_OK) != 0) {
      startWatching(lineSpec, named);
      return;
    }
    throw;
  }
  everOpened = named;
  watch.lastOpened = line.path;
}

bool dataWaiting() {
  Line& l = openLine();
  if (!buffer.empty()) return true;
  // A line that went away says so once, through the next read.
  return vanished() && !l.vanishRaised;
}

// The next waiting byte out of the buffer, the reader told of the room.
bool popWaiting(uint8_t& byte) {
  if (!buffer.pop(byte)) return false;
  taken = true;
  LineReader::roomMade();
  return true;
}

Text read(int count) {
  Line& l = openLine();
  if (int error = buffer.takeError()) raiseHostError(error);
  Text out;
  while (static_cast<int>(out.size()) < count) {
    uint8_t byte;
    if (popWaiting(byte)) {
      out += static_cast<char>(byte);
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

bool take(uint8_t& byte) {
  openLine();
  if (int error = buffer.takeError()) raiseHostError(error);
  return popWaiting(byte);
}

void send(const Text& text, bool lineEnd) {
  Line& l = openLine();
  if (vanished()) raiseHostError(HostErrorNumber::DeviceIoError);
  const Text bytes = lineEnd ? text + "\r" : text;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The lines the program itself waits for; under RTS/CTS the device holds
  // bytes back, which shows as a device that takes nothing.
  const FlowRules rules = flowRules(l.lineSpec.flow);
  const int wanted = (rules.byteWaitsForCts && !rules.deviceWaitsForCts ? TIOCM_CTS : 0) |
                     (rules.byteWaitsForDsr ? TIOCM_DSR : 0);
  if (!l.modemLines || wanted == 0) {
    writeAll(data, bytes.size());
    return;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!waitForLines(l.fd, wanted, sendWait())) sendTimedOut();
    writeAll(data + i, 1);
  }
}

void close() {
  watch.on = false;
  if (!line.open) return;
  closeDevice();
}

bool isOpen() { return line.open && !vanished(); }

void setFlowControl(FlowControl chosen) {
  flow = chosen;
  if (watch.on) watch.lineSpec.flow = chosen;
  if (!line.open || !line.isTty) return;
  line.lineSpec.flow = chosen;
  if (!vanished()) reapplySettings(line.marksErrors);
}

bool setSpeed(int bitsPerSecond) {
  if (!isOpen()) return false;
  if (line.isTty) {
    const int error = setLineRate(line.fd, bitsPerSecond);
    if (error != 0 || !rateCloseEnough(bitsPerSecond, lineRate(line.fd))) {
      setLineRate(line.fd, line.lineSpec.speed);
      return false;
    }
  }
  line.lineSpec.speed = bitsPerSecond;
  return true;
}

bool sendBreak() {
  if (!isOpen()) return false;
  if (line.isModem) return Modem::sendBreak(line.fd);
  return line.isTty && outputDrains(line.fd) && tcsendbreak(line.fd, 0) == 0;
}

bool waiting() { return watch.on || (line.open && vanished() && watchable(watch.named)); }

bool reopenIfBack() {
  watchIfGone();
  if (!watch.on) return false;
  const int64_t now = monotonicMicros();
  if (now < watch.nextLook) return false;
  watch.nextLook = now + lookInterval();
  if (!isAuto(watch.named) && access(watch.named.c_str(), F_OK) != 0) return false;
  try {
    if (!openDevice(watch.lineSpec, watch.named)) return false;
  } catch (const HostError&) {
    // Not ready yet (its permissions still being set, say): the next look.
    problem.clear();
    return false;
  }
  watch.on = false;
  everOpened = watch.named;
  watch.lastOpened = line.path;
  return true;
}

Text deviceName() {
  if (line.open) return line.path;
  if (watch.on && !isAuto(watch.named)) return watch.named;
  return watch.lastOpened;
}

Text openProblem() { return problem; }

bool peek(uint8_t& byte) { return line.open && buffer.peek(byte); }

// A paced line shows each byte as it comes, one a pass.
int passBatch() { return line.paced ? 1 : kPassBatch; }

bool isBuiltInModem() { return line.open && line.isModem; }

std::optional<bool> carrier() {
  if (!line.open || vanished()) return std::nullopt;
  if (line.isModem) return modemStatus->callUp();
  if (!line.modemLines) return std::nullopt;
  const int bits = modemState(line.fd);
  if (bits < 0) return std::nullopt;
  return (bits & TIOCM_CD) != 0;
}

void tellTerminal(const Text& type, int columns, int rows) {
  modemStatus->tellTerminal(type, columns, rows);
}

}  // namespace SerialLine

namespace LineDevice {

int64_t untilNextLook() {
  watchIfGone();
  if (!watch.on) return -1;
  // Only the terminal looks: a menu's key poll that finds the look overdue
  // waits a whole interval rather than spin.
  const int64_t left = watch.nextLook - monotonicMicros();
  return left > 0 ? left : lookInterval();
}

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

std::string takeWaiting() {
  std::string bytes;
  uint8_t byte;
  while (line.open && buffer.pop(byte)) bytes += static_cast<char>(byte);
  if (!bytes.empty()) LineReader::roomMade();
  return bytes;
}

void takeBackFromChild() {
  if (fd() < 0) return;
  fcntl(line.fd, F_SETFL, fcntl(line.fd, F_GETFL) | O_NONBLOCK);
  reapplySettings(true);
  LineReader::resume();
}

}  // namespace LineDevice
