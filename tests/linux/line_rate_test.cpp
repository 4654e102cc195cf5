// Rates and flow control on a direct pty pair, read back on the far side
// with TCGETS2: a pty's master reports the settings of its slave, the
// line's device. (No <termios.h> here: it does not mix with termios2.)
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "host/serial_line.h"

namespace {

// Holds the pty's master and names its slave in ORVANE_COM1, so it must be built before a test
// opens com1 and must outlive that line.
class FarSide {
 public:
  FarSide() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    setenv("ORVANE_COM1", ptsname(master_), 1);
  }
  // The line is closed while the master still holds the pty up. The flow control chosen outlasts a
  // line, so it goes back to Modem for the tests that follow.
  ~FarSide() {
    SerialLine::close();
    SerialLine::setFlowControl(FlowControl::Modem);
    close(master_);
    unsetenv("ORVANE_COM1");
  }
  termios2 settings() const {
    termios2 t{};
    EXPECT_EQ(ioctl(master_, TCGETS2, &t), 0);
    return t;
  }

 private:
  int master_ = -1;
};

struct RateCase {
  int rate;
  // 31250 has no Bnnn, so its CBAUD bits hold BOTHER and the number itself stands in c_ospeed and
  // c_ispeed.
  unsigned constant;  // what the device's settings hold: its Bnnn, or BOTHER
};
const RateCase kRates[] = {
    {50, B50},           {300, B300},         {2400, B2400},       {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},
    {921600, B921600},   {1000000, B1000000}, {1500000, B1500000}, {3000000, B3000000},
    {4000000, B4000000}, {31250, BOTHER},     {250000, BOTHER},    {2401, BOTHER},
    {74880, BOTHER},     {1843200, BOTHER},
};

TEST(LineRate, EveryRateIsSetAndReadBackOnTheFarSide) {
  FarSide far;
  for (const RateCase& c : kRates) {
    const std::string text = "com1:" + std::to_string(c.rate) + ",N,8,1";
    SerialLine::open(text);
    const termios2 t = far.settings();
    EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(c.rate)) << text;
    EXPECT_EQ(t.c_ispeed, static_cast<speed_t>(c.rate)) << text;
    EXPECT_EQ(t.c_cflag & CBAUD, c.constant) << text;
    EXPECT_EQ(SerialLine::openProblem(), "") << text;
    SerialLine::close();
  }
}

TEST(LineRate, ACallsRateIsSetOnTheOpenLine) {
  FarSide far;
  SerialLine::open("com1:9600,N,8,1");
  EXPECT_TRUE(SerialLine::setSpeed(250000));
  EXPECT_EQ(far.settings().c_ospeed, 250000u);
  // Going from a rate set through BOTHER back to a standard one, the CBAUD bits must return to
  // B9600 along with c_ospeed.
  EXPECT_TRUE(SerialLine::setSpeed(9600));
  EXPECT_EQ(far.settings().c_ospeed, 9600u);
  EXPECT_EQ(far.settings().c_cflag & CBAUD, static_cast<unsigned>(B9600));
}

struct FlowCase {
  FlowControl flow;
  bool rtsCts, xonXoff;
};
// Modem and None leave the same flags here, so this table cannot tell one from the other.
const FlowCase kFlows[] = {
    {FlowControl::Modem, false, false},
    {FlowControl::None, false, false},
    {FlowControl::RtsCts, true, false},
    {FlowControl::XonXoff, false, true},
};

TEST(LineRate, EachFlowControlIsReadBackOnTheFarSide) {
  FarSide far;
  for (const FlowCase& c : kFlows) {
    // Set with no line open, the choice has to be kept for the open that follows.
    SerialLine::setFlowControl(c.flow);
    SerialLine::open("com1:115200,N,8,1");
    termios2 t = far.settings();
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts) << flowControlName(c.flow);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff) << flowControlName(c.flow);
    EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff) << flowControlName(c.flow);
    EXPECT_EQ(t.c_ospeed, 115200u);
    SerialLine::close();
  }
  // On an open line the change is made at once, the rate kept.
  SerialLine::setFlowControl(FlowControl::None);
  // 250000 exists only through BOTHER, so a flow change that rebuilt the settings from a Bnnn
  // would show up as a lost rate.
  SerialLine::open("com1:250000,N,8,1");
  SerialLine::setFlowControl(FlowControl::RtsCts);
  termios2 t = far.settings();
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_EQ(t.c_ospeed, 250000u);
  SerialLine::setFlowControl(FlowControl::XonXoff);
  t = far.settings();
  // The old method must go off as the new one comes on, or both would hold the line back.
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE(t.c_iflag & IXOFF);
  EXPECT_EQ(t.c_ospeed, 250000u);
}

}  // namespace
