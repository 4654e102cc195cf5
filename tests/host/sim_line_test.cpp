/*
 * Checks how a device text is read and how the simulated serial line behaves once opened with one.
 * parseDeviceText turns port, speed, parity, data bits, stop bits and an optional RB size into a
 * DeviceSpec, or raises BadFileName. The line tests script arriving bytes, errors and the DSR and
 * CTS signals through Sim, then look at what SerialLine returns, what was sent and how far the
 * time moved. errorOf turns a raised host error into a value to compare. A line has to be open
 * before it is read or written.
 */
#include <gtest/gtest.h>

#include "host/serial_line.h"
#include "host/sim/sim.h"
#include "runtime/device_text.h"
#include "runtime/host_error.h"
#include "tests/support/host_error_of.h"

namespace {}  // namespace

TEST(DeviceText, AcceptsWhatTheLineSupports) {
  DeviceSpec d = parseDeviceText("com1:2400,N,8,1,RB3072");
  EXPECT_EQ(d.port, 1);
  EXPECT_EQ(d.speed, 2400);
  EXPECT_EQ(d.parity, 'N');
  EXPECT_EQ(d.dataBits, 8);
  // Stop bits are kept doubled so that 1.5 fits a whole number: 1 gives 2, 1.5 gives 3.
  EXPECT_EQ(d.stopBits2x, 2);
  EXPECT_EQ(d.receiveBuffer, 3072);
  EXPECT_EQ(parseDeviceText("COM2:19200,E,7,1.5").stopBits2x, 3);
  // Without an RB part the receive buffer is 512 bytes.
  EXPECT_EQ(parseDeviceText("com2:4800,M,7,2").receiveBuffer, 512);
  EXPECT_EQ(parseDeviceText("com1:75,S,5,2").parity, 'S');
}

TEST(DeviceText, RefusesEverythingElseWithBadFileName) {
  // 49 and 4000001 lie just outside the accepted speeds, "96OO" ends in letters, and even parity
  // is refused with 8 data bits though it is accepted with 7. An RB without a number is refused
  // too, not taken as the default size.
  for (const char* bad :
       {"com3:2400,N,8,1", "com1:49,N,8,1", "com1:4000001,N,8,1", "com1:0,N,8,1",
        "com1:-9600,N,8,1", "com1:96OO,N,8,1", "com1:2400,X,8,1", "com1:2400,E,8,1",
        "com1:2400,N,9,1", "com1:2400,N,4,1", "com1:2400,N,8,3", "com1:2400,N,8,1,XX5",
        "com1:2400,N,8,1,RB", "com1", "lpt1:2400,N,8,1"})
    EXPECT_EQ(errorOf([&] { parseDeviceText(bad); }), HostErrorNumber::BadFileName) << bad;
}

TEST(DeviceText, TakesAnyWholeRateFrom50To4000000) {
  for (int speed : {50, 75, 2401, 31250, 38400, 115200, 250000, 921600, 4000000})
    EXPECT_EQ(parseDeviceText("com1:" + std::to_string(speed) + ",N,8,1").speed, speed);
  // Leading zeros change nothing: the speed is read as decimal, not as octal.
  EXPECT_EQ(parseDeviceText("com1:0115200,N,8,1").speed, 115200);
}

class SimLineTest : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
};

TEST_F(SimLineTest, OperationsOnAClosedLineFailWithBadFileNumber) {
  EXPECT_EQ(errorOf([] { SerialLine::dataWaiting(); }), HostErrorNumber::BadFileNumber);
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::BadFileNumber);
  EXPECT_EQ(errorOf([] { SerialLine::send("x", false); }), HostErrorNumber::BadFileNumber);
  SerialLine::close();  // closing a closed line does nothing
}

TEST_F(SimLineTest, OpenErrors) {
  Sim::setPortPresent(2, false);
  EXPECT_EQ(errorOf([] { SerialLine::open("com2:2400,N,8,1"); }),
            HostErrorNumber::DeviceUnavailable);
  Sim::setDsr(false);
  EXPECT_EQ(errorOf([] { SerialLine::open("com1:2400,N,8,1"); }), HostErrorNumber::DeviceTimeout);
  // The time started at 0, so the missing port above failed at once and the whole 10 s belong to
  // the wait for DSR.
  EXPECT_EQ(Sim::now(), 10 * Sim::kSecond) << "the open waits 10 s for DSR";
  EXPECT_FALSE(SerialLine::isOpen());
}

TEST_F(SimLineTest, ReceiveBufferOverflowIsRaisedByTheNextRead) {
  SerialLine::open("com1:2400,N,8,1");
  EXPECT_EQ(Sim::receiveBufferCapacity(), 512u);
  // 600 bytes meet a buffer of 512, so the last 88 are lost.
  Sim::lineBytesAt(0, Text(600, 'x'));
  // Asking for waiting data does not raise the overflow, nor does it use it up.
  EXPECT_TRUE(SerialLine::dataWaiting());
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::CommBufferOverflow);
  // The error is reported once; the 512 stored bytes are all there.
  EXPECT_EQ(SerialLine::read(512), Text(512, 'x'));
  EXPECT_FALSE(SerialLine::dataWaiting());
}

TEST_F(SimLineTest, ScriptedErrorsAndSendsWithTheirTimes) {
  SerialLine::open("com1:2400,N,8,1,RB3072");
  EXPECT_EQ(Sim::receiveBufferCapacity(), 3072u);
  Sim::lineBytesAt(0, "a");
  // The error comes at the same time as the byte and is raised first; the byte stays for the next
  // read.
  Sim::lineErrorAt(0, HostErrorNumber::DeviceIoError);
  EXPECT_EQ(errorOf([] { SerialLine::read(1); }), HostErrorNumber::DeviceIoError);
  EXPECT_EQ(SerialLine::read(1), "a");
  SerialLine::send("AT", true);
  Sim::advance(Sim::kSecond);
  Sim::setCts(false);
  EXPECT_EQ(errorOf([] { SerialLine::send("x", false); }), HostErrorNumber::DeviceTimeout);
  // Three bytes for "AT", because the true argument adds a carriage return. The refused "x" is not
  // among them.
  ASSERT_EQ(Sim::sent().size(), 3u);
  EXPECT_EQ(Sim::sentText(), "AT\r");
  EXPECT_EQ(Sim::sent()[0].at, 0);
  // One second from the advance and one from waiting for CTS.
  EXPECT_EQ(Sim::now(), 2 * Sim::kSecond);
  // Timed out, the line is not waited for again until it takes a byte.
  EXPECT_EQ(errorOf([] { SerialLine::send("y", false); }), HostErrorNumber::DeviceTimeout);
  EXPECT_EQ(Sim::now(), 2 * Sim::kSecond);
  Sim::setCts(true);
  // A byte that gets through makes the line worth waiting for again, so the failure of "w" costs
  // another second: 3 in all.
  SerialLine::send("z", false);
  Sim::setCts(false);
  EXPECT_EQ(errorOf([] { SerialLine::send("w", false); }), HostErrorNumber::DeviceTimeout);
  EXPECT_EQ(Sim::now(), 3 * Sim::kSecond);
  EXPECT_EQ(Sim::sentText(), "AT\rz");
}

TEST_F(SimLineTest, BytesArrivingWhileClosedAreLost) {
  Sim::lineBytesAt(0, "lost");
  Sim::lineBytesAt(Sim::kSecond, "kept");
  // Moves past time 0, so that "lost" arrives before the line is open.
  Sim::advance(1);
  SerialLine::open("com1:2400,N,8,1");
  EXPECT_FALSE(SerialLine::dataWaiting());
  // Nothing has arrived yet; the read itself moves the time on to one second, when "kept" comes.
  EXPECT_EQ(SerialLine::read(4), "kept");
  EXPECT_EQ(Sim::now(), Sim::kSecond);
}
