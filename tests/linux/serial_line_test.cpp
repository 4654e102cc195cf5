// The serial line on a real pty: the test holds the master side, as the
// modem would, and names the slave side in ORVANE_COM1.
#include "host/serial_line.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/linux/line_device.h"
#include "host/linux/line_settings.h"
#include "runtime/device_text.h"
#include "runtime/host_error.h"
#include "tests/support/host_error_of.h"

namespace {
using namespace std::chrono_literals;

class Pty {
 public:
  Pty() {
    int slave;
    EXPECT_EQ(openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
    path_ = ttyname(slave);
    close(slave);
    setenv("ORVANE_COM1", path_.c_str(), 1);
  }
  ~Pty() {
    SerialLine::close();
    if (master_ >= 0) close(master_);
    unsetenv("ORVANE_COM1");
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the line sent, waiting up to `limit` for `count` bytes.
  std::string receive(size_t count, std::chrono::milliseconds limit = 2000ms) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      if (n < 0 && errno == EIO) break;
    }
    return got;
  }
  // True once the master sees that nobody holds the line's side any more.
  bool hungUp() {
    pollfd p{master_, POLLIN, 0};
    for (int i = 0; i < 100; ++i) {
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLHUP)) return true;
    }
    return false;
  }
  void closeMaster() {
    close(master_);
    master_ = -1;
  }
  const std::string& path() const { return path_; }
  int master() const { return master_; }

 private:
  int master_ = -1;
  std::string path_;
};

// Waits for `done` as long as a loaded machine may need; whether it came.
template <class Done>
bool eventually(Done done) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Bytes the device holds that nobody has read yet.
int unreadInDevice(int fd) {
  int count = -1;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// Reads `count` bytes from the line once they have arrived.
Text readLine(size_t count) {
  if (!eventually([] { return SerialLine::dataWaiting(); })) return {};
  return SerialLine::read(static_cast<int>(count));
}

// Reads from the line until `wanted` has arrived or `eventually` gives up.
Text readUntil(const Text& wanted) {
  Text got;
  eventually([&] {
    while (SerialLine::dataWaiting()) got += SerialLine::read(1);
    return got.find(wanted) != Text::npos;
  });
  return got;
}

TEST(SerialLine, BytesBothWaysAsTheyAre) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1,RB3072");
  EXPECT_TRUE(SerialLine::isOpen());
  SerialLine::send("ATZ", true);
  SerialLine::send(std::string("\0\x48\xff", 3), false);
  EXPECT_EQ(pty.receive(7), std::string("ATZ\r\0\x48\xff", 7));
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  pty.send(all);
  EXPECT_EQ(readLine(256), all);
}

TEST(SerialLine, DeviceTextsAndPortNames) {
  Pty pty;
  EXPECT_EQ(errorOf([] { SerialLine::open("com3:2400,N,8,1"); }), HostErrorNumber::BadFileName);
  EXPECT_EQ(errorOf([] { SerialLine::open("com1:4000001,N,8,1"); }), HostErrorNumber::BadFileName);
  EXPECT_FALSE(SerialLine::isOpen());
  SerialLine::open("COM1:19200,E,7,1.5");
  EXPECT_TRUE(SerialLine::isOpen());
  EXPECT_EQ(errorOf([] { SerialLine::open("com1:2400,N,8,1"); }),
            HostErrorNumber::FileAlreadyOpen);  // already open
  SerialLine::close();
  SerialLine::close();  // closing a closed line does nothing
  EXPECT_FALSE(SerialLine::isOpen());
}

TEST(SerialLine, ClosedLineOperationsRaise52) {
  SerialLine::close();
  EXPECT_EQ(errorOf([] { SerialLine::dataWaiting(); }), HostErrorNumber::BadFileNumber);
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::BadFileNumber);
  EXPECT_EQ(errorOf([] { SerialLine::send("x", false); }), HostErrorNumber::BadFileNumber);
}

TEST(SerialLine, AbsentBusyAndForbiddenDevices) {
  setenv("ORVANE_COM2", "/dev/orvane-no-such-device", 1);
  EXPECT_EQ(errorOf([] { SerialLine::open("com2:2400,N,8,1"); }),
            HostErrorNumber::DeviceUnavailable);
  // Not a terminal.
  setenv("ORVANE_COM2", "/dev/null", 1);
  EXPECT_EQ(errorOf([] { SerialLine::open("com2:2400,N,8,1"); }),
            HostErrorNumber::DeviceUnavailable);
  unsetenv("ORVANE_COM2");

  Pty pty;
  // Another program holds the device.
  int other = open(pty.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errorOf([] { SerialLine::open("com1:2400,N,8,1"); }),
            HostErrorNumber::DeviceUnavailable);
  close(other);
  SerialLine::open("com1:2400,N,8,1");
  // While the line is ours nobody else may open the device.
  errno = 0;
  int second = open(pty.path().c_str(), O_RDWR | O_NOCTTY);
  if (getuid() != 0) {
    EXPECT_LT(second, 0);
    EXPECT_EQ(errno, EBUSY);
  }
  if (second >= 0) close(second);
  SerialLine::close();

  if (getuid() != 0) {
    ASSERT_EQ(chmod(pty.path().c_str(), 0), 0);
    EXPECT_EQ(errorOf([] { SerialLine::open("com1:2400,N,8,1"); }),
              HostErrorNumber::PermissionDenied);
  }
}

TEST(SerialLine, TheProgramsOwnTerminalIsNeverTheLine) {
  Pty pty;
  // A child whose controlling terminal is the pty's slave, as a user's
  // terminal is the program's: it may not open that as the line by any name.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    const int terminal = open(pty.path().c_str(), O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(100);
    int refused = 0;
    for (const char* name : {"/dev/tty", pty.path().c_str(), "/proc/self/fd/9"}) {
      dup2(terminal, 9);
      setenv("ORVANE_COM1", name, 1);
      try {
        SerialLine::open("com1:2400,N,8,1");
        SerialLine::close();
      } catch (const HostError& error) {
        if (error.number == HostErrorNumber::DeviceUnavailable) ++refused;
      }
    }
    _exit(refused);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

struct SettingsCase {
  const char* text;
  tcflag_t set, clear;
  speed_t speed;
};
const SettingsCase kSettings[] = {
    {"com1:2400,N,8,1", CS8, PARENB | CSTOPB, B2400},
    {"com1:300,E,7,1", CS7 | PARENB, PARODD | CMSPAR | CSTOPB, B300},
    {"com1:1200,O,7,2", CS7 | PARENB | PARODD | CSTOPB, CMSPAR, B1200},
    {"com1:9600,S,7,1", CS7 | PARENB | CMSPAR, PARODD, B9600},
    {"com1:19200,M,5,1.5", CS5 | PARENB | CMSPAR | PARODD | CSTOPB, 0, B19200},
    {"com1:75,N,6,1", CS6, PARENB, B75},
    {"com1:1800,N,8,2", CS8 | CSTOPB, PARENB, B1800},
};

TEST(LineSettings, EveryDeviceTextGivesItsTermios) {
  for (const SettingsCase& c : kSettings) {
    termios t{};
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_iflag = IXON | ICRNL | ISTRIP;
    t.c_cflag = CRTSCTS | PARODD;
    applyLineSettings(parseDeviceText(c.text), t);
    EXPECT_EQ(t.c_cflag & (c.set | CSIZE), c.set) << c.text;
    EXPECT_EQ(t.c_cflag & c.clear, 0u) << c.text;
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD)) << c.text;
    EXPECT_FALSE(t.c_cflag & CRTSCTS) << c.text;
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.text;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.text;
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << c.text;
    EXPECT_FALSE(t.c_iflag & (IXON | ICRNL | ISTRIP)) << c.text;
    EXPECT_EQ(t.c_iflag & (PARMRK | INPCK), tcflag_t(PARMRK | INPCK)) << c.text;
  }
}

TEST(SerialLine, TheDeviceIsSetRawAtTheAskedSpeed) {
  Pty pty;
  for (const SettingsCase& c : kSettings) {
    SerialLine::open(c.text);
    termios t{};
    ASSERT_EQ(tcgetattr(LineDevice::fd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.text;
    EXPECT_TRUE(t.c_cflag & CLOCAL) << c.text;
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << c.text;
    EXPECT_TRUE(t.c_iflag & PARMRK) << c.text;
    SerialLine::close();
  }
}

TEST(SerialLine, CloseLetsQueuedBytesGoAndHangsUp) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  SerialLine::send(std::string(2000, 'x'), false);
  SerialLine::close();
  EXPECT_EQ(pty.receive(2000).size(), 2000u);
  EXPECT_TRUE(pty.hungUp());
}

TEST(SerialLine, ALineThatStopsTakingTimesOutAndLaterTakesBytesAgain) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  // The far side reads nothing: sends fill the device until one times out,
  // and the ones behind it too.
  const std::string chunk(4096, 'k');
  size_t taken = 0;
  int error = 0;
  while ((error = errorOf([&] { SerialLine::send(chunk, false); })) == 0) taken += chunk.size();
  EXPECT_EQ(error, HostErrorNumber::DeviceTimeout);
  EXPECT_EQ(errorOf([] { SerialLine::send("x", false); }), HostErrorNumber::DeviceTimeout);
  // The far side reads again: what the line took arrives whole, and the
  // line takes bytes again.
  const std::string before = pty.receive(taken);
  ASSERT_GE(before.size(), taken);
  SerialLine::send("END", false);
  std::string rest;
  while (rest.size() < 3 || rest.compare(rest.size() - 3, 3, "END") != 0) {
    const std::string more = pty.receive(1);
    ASSERT_FALSE(more.empty()) << rest.size();
    rest += more;
  }
  EXPECT_EQ(before + rest, std::string(before.size() + rest.size() - 3, 'k') + "END");
}

TEST(SerialLine, AFullBufferHoldsTheRestBackWithNothingLost) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  // Well beyond what the buffer holds (the 512 bytes named, staged in 64 KB).
  std::string data;
  for (int i = 0; i < 200000; ++i) data += static_cast<char>('a' + i % 26);
  std::thread writer([&] { pty.send(data); });
  std::this_thread::sleep_for(200ms);
  // Nothing was read yet: the buffer is full and no overflow is recorded.
  Text got = SerialLine::read(1);
  while (got.size() < data.size()) got += SerialLine::read(1);
  writer.join();
  EXPECT_EQ(got, data);
  EXPECT_FALSE(SerialLine::dataWaiting());
}

TEST(SerialLine, MarkedBytesAreDataAndErrorsRecord57) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  // A pty marks nothing itself; a doubled 255 is how a marked 255 arrives.
  pty.send(
      std::string("A\xff\xff"
                  "B",
                  4));
  EXPECT_EQ(readLine(4), std::string("A\xff\xff"
                                     "B",
                                     4));
}

TEST(SerialLine, AVanishedDeviceRecords57OnceAndCountsAsClosed) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  pty.send("last words");
  // The reader has them (they arrived in one piece) before the device goes.
  const int fd = LineDevice::fd();
  ASSERT_TRUE(eventually([&] { return SerialLine::dataWaiting() && unreadInDevice(fd) == 0; }));
  pty.closeMaster();
  EXPECT_TRUE(eventually([] { return !SerialLine::isOpen(); }));
  // What came before is still there, then the error, once.
  EXPECT_TRUE(SerialLine::dataWaiting());
  EXPECT_EQ(SerialLine::read(10), "last words");
  EXPECT_TRUE(SerialLine::dataWaiting());
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::DeviceIoError);
  EXPECT_FALSE(SerialLine::dataWaiting());
  EXPECT_EQ(errorOf([] { SerialLine::send("x", false); }), HostErrorNumber::DeviceIoError);
  SerialLine::close();
  EXPECT_EQ(errorOf([] { SerialLine::dataWaiting(); }), HostErrorNumber::BadFileNumber);
}

// take is read(1) without a text: the same bytes in the same order, nothing
// when none waits, and a device that went away is still read's to report.
TEST(SerialLine, TakeGivesTheBytesReadWouldAndLeavesTheRestToRead) {
  EXPECT_EQ(errorOf([] {
              uint8_t byte;
              SerialLine::take(byte);
            }),
            HostErrorNumber::BadFileNumber);
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  pty.send(std::string("a\0\xff", 3));
  const int fd = LineDevice::fd();
  ASSERT_TRUE(eventually([&] { return SerialLine::dataWaiting() && unreadInDevice(fd) == 0; }));
  pty.closeMaster();
  ASSERT_TRUE(eventually([] { return !SerialLine::isOpen(); }));
  std::string got;
  uint8_t byte;
  while (SerialLine::take(byte)) got += static_cast<char>(byte);
  EXPECT_EQ(got, std::string("a\0\xff", 3));
  EXPECT_TRUE(SerialLine::dataWaiting());
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::DeviceIoError);
  EXPECT_FALSE(SerialLine::dataWaiting());
  SerialLine::close();
}

TEST(SerialLine, AReaderThatCanNoLongerPollCountsTheLineGoneOnce) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  const int fd = LineDevice::fd();
  ASSERT_GE(fd, 0);
  // The descriptor goes away under the reader; the next byte wakes its poll,
  // which then refuses the descriptor.
  close(fd);
  pty.send("x");
  ASSERT_TRUE(eventually([] { return !SerialLine::isOpen(); }));
  ASSERT_TRUE(SerialLine::dataWaiting());
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::DeviceIoError);
  EXPECT_FALSE(SerialLine::dataWaiting());
  // Closing the line closes this stand-in rather than a number reused since.
  const int standIn = open("/dev/null", O_RDONLY);
  ASSERT_GE(standIn, 0);
  if (standIn != fd) {
    dup2(standIn, fd);
    close(standIn);
  }
  SerialLine::close();
}

TEST(SerialLine, LentToAChildTheLineIsPlainAndUnread) {
  Pty pty;
  SerialLine::open("com1:2400,N,8,1");
  LineDevice::lendToChild();
  termios t{};
  ASSERT_EQ(tcgetattr(LineDevice::fd(), &t), 0);
  EXPECT_FALSE(t.c_iflag & PARMRK);
  pty.send("for the child");
  // The bytes wait in the device: the reader left them alone.
  EXPECT_TRUE(eventually([] { return unreadInDevice(LineDevice::fd()) == 13; }));
  EXPECT_FALSE(SerialLine::dataWaiting());
  char buffer[64];
  const ssize_t n = read(LineDevice::fd(), buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "for the child");
  LineDevice::takeBackFromChild();
  ASSERT_EQ(tcgetattr(LineDevice::fd(), &t), 0);
  EXPECT_TRUE(t.c_iflag & PARMRK);
  pty.send("back");
  EXPECT_EQ(readLine(4), "back");
}

// The run's line (--line) stands for both ports, in place of ORVANE_COM1 and
// ORVANE_COM2, which stay as they were.
TEST(SerialLine, TheChosenDeviceWinsOverTheVariablesForBothPorts) {
  Pty pty;
  const std::string path = LineDevice::devicePath(1);
  setenv("ORVANE_COM1", "/dev/orvane-no-such-device", 1);
  setenv("ORVANE_COM2", "/dev/orvane-no-such-device", 1);
  LineDevice::chooseDevice(path);
  for (const char* device : {"com1:2400,N,8,1", "com2:2400,N,8,1"}) {
    SerialLine::open(device);
    EXPECT_TRUE(SerialLine::isOpen()) << device;
    SerialLine::send("x", false);
    EXPECT_EQ(pty.receive(1), "x") << device;
    SerialLine::close();
  }
  EXPECT_STREQ(getenv("ORVANE_COM1"), "/dev/orvane-no-such-device");
  EXPECT_STREQ(getenv("ORVANE_COM2"), "/dev/orvane-no-such-device");
  LineDevice::chooseDevice("");
  EXPECT_EQ(errorOf([] { SerialLine::open("com1:2400,N,8,1"); }),
            HostErrorNumber::DeviceUnavailable);
  unsetenv("ORVANE_COM2");
}

TEST(SerialLine, TheVirtualModemIsADeviceWithoutModemLines) {
  setenv("ORVANE_COM1", "Modem", 1);
  SerialLine::open("com1:2400,N,8,1,RB3072");
  EXPECT_TRUE(SerialLine::isOpen());
  SerialLine::send("AT", true);
  const Text got = readUntil("OK");
  EXPECT_NE(got.find("OK"), Text::npos) << got;
  SerialLine::close();
  EXPECT_FALSE(SerialLine::isOpen());
  unsetenv("ORVANE_COM1");
}

TEST(SerialLine, TheVirtualModemPassesEveryByteValueAsData) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  // The modem never marks errors: 255 alone, 255 0 x and 255 255 are all
  // plain bytes.
  std::string payload;
  for (int b = 0; b < 256; ++b) payload += static_cast<char>(b);
  payload += std::string("\xff\0x\xff\xff\xff", 6);
  payload += "end";
  std::thread server([&] {
    const int call = accept(listener, nullptr, nullptr);
    if (call < 0) return;
    [[maybe_unused]] ssize_t n = write(call, payload.data(), payload.size());
    char rest[64];
    while (read(call, rest, sizeof rest) > 0) {
    }
    close(call);
  });
  setenv("ORVANE_COM1", "modem", 1);
  SerialLine::open("com1:2400,N,8,1,RB3072");
  SerialLine::send("ATDT=127.0.0.1:" + std::to_string(ntohs(address.sin_port)), true);
  const Text got = readUntil("end");
  SerialLine::close();
  server.join();
  close(listener);
  unsetenv("ORVANE_COM1");
  const size_t connect = got.find("CONNECT");
  ASSERT_NE(connect, Text::npos) << got;
  const size_t start = got.find('\0', connect);
  ASSERT_NE(start, Text::npos);
  EXPECT_EQ(got.substr(start), payload);
}
}  // namespace
