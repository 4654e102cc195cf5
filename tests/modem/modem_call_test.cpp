// The whole modem over real sockets: the terminal's socketpair on one side,
// a BBS on 127.0.0.1 on the other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "modem_terminal.h"
#include "test_bbs.h"

namespace {

const std::string kOk = "\r\nOK\r\n";
const std::string kNoCarrier = "\r\nNO CARRIER\r\n";

// The clock of a modem on virtual time: silence is what the test says has
// passed, so a guard time never depends on how soon the modem gets to read.
std::atomic<double> virtualSeconds{1000};
double virtualClock() { return virtualSeconds.load(); }
void pass(double seconds) { virtualSeconds.store(virtualSeconds.load() + seconds); }
Modem::Options onVirtualTime() {
  Modem::Options options;
  options.clock = virtualClock;
  return options;
}

// Waits until the modem has read everything typed on line so far: the BBS has
// had it, `count` bytes in all.
bool bbsHas(TestBbs& bbs, size_t count) {
  return bbs.waitUntil([&] { return bbs.received().size() >= count; }, 5);
}

// The BBS asks for the window size after binary mode: once it has the size,
// the modem sends CR as CR.
bool negotiated(TestBbs& bbs) {
  return bbs.waitUntil([&] { return bbs.windowRows() != 0; }, 5);
}

std::string allBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

std::string dial(int port, const char* prefix = "") {
  return std::string("ATDT") + prefix + "127.0.0.1:" + std::to_string(port) + "\r";
}

// Dials the BBS with a short guard time and echo off; true once on line.
bool connect(ModemTerminal& terminal, TestBbs& bbs, const char* prefix = "") {
  terminal.type("ATE0S12=5\r");
  if (!terminal.expect(kOk)) return false;
  terminal.type(dial(bbs.port(), prefix));
  return terminal.expect("\r\nCONNECT 2400\r\n");
}

// The escape with S12=5 (0.1 s), on virtual time: quiet, "+++", quiet. The
// modem has read what was typed before (the BBS has it).
void escape(ModemTerminal& terminal, TestBbs& bbs) {
  const size_t before = bbs.received().size();
  pass(0.1);
  terminal.type("+++");
  ASSERT_TRUE(bbsHas(bbs, before + 3));
  pass(0.1);
}

TEST(ModemCommands, StartUpAndFunctionKeyStringsAnswerOk) {
  ModemTerminal terminal;
  terminal.type("AT&F&C1&D2M0\r\r");  // the init string and its line end
  EXPECT_TRUE(terminal.expect("AT&F&C1&D2M0\r" + kOk));
  terminal.type("ATE1\r\rate1\r\r");
  EXPECT_TRUE(terminal.expect("ATE1\r" + kOk));
  EXPECT_TRUE(terminal.expect("\rate1\r" + kOk));
  terminal.type(
      "\xfb"
      "ATE0\r\r");  // F4
  EXPECT_TRUE(
      terminal.expect("\r\xfb"
                      "ATE0\r" +
                      kOk));
  terminal.type("\r\r");  // an empty init string
  terminal.type(
      "\xfb"
      "ATE1\r\r");
  EXPECT_TRUE(terminal.expect(kOk));
  EXPECT_EQ(terminal.before(), "");
  std::string rest = terminal.drain();
  EXPECT_EQ(rest, "\r");  // the second line end, echoed, and no result
}

TEST(ModemCommands, IdentificationRegistersAndErrors) {
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type("ATI0\r");
  EXPECT_TRUE(terminal.expect("\r\nOrvane virtual modem 0.95\r\n" + kOk));
  terminal.type("ATS7=15S7?\r");
  EXPECT_TRUE(terminal.expect("\r\n015\r\n" + kOk));
  terminal.type("ATV0\r");
  EXPECT_TRUE(terminal.expect("0\r"));
  terminal.type("ATX7\r");
  EXPECT_TRUE(terminal.expect("4\r"));
  terminal.type("ATZ\r");
  EXPECT_TRUE(terminal.expect(kOk));
  terminal.type("AT\r");
  EXPECT_TRUE(terminal.expect("AT\r" + kOk));  // echo and words again after the reset
  terminal.type("AT&Q9\r");
  EXPECT_TRUE(terminal.expect("\r\nERROR\r\n"));
  terminal.type("ATA\r");
  EXPECT_TRUE(terminal.expect(kNoCarrier));
}

TEST(ModemCall, ConnectsNegotiatesAndEchoes) {
  TestBbs bbs;
  ModemTerminal terminal;
  ASSERT_TRUE(connect(terminal, bbs));
  EXPECT_TRUE(terminal.expect("\x1b[2J\x1b[1;33mWelcome to the Test BBS\x1b[0m\r\n"));
  EXPECT_TRUE(bbs.waitUntil([&] { return !bbs.terminalType().empty(); }, 5));
  EXPECT_EQ(bbs.terminalType(), "ANSI");
  EXPECT_TRUE(bbs.waitUntil([&] { return bbs.windowRows() != 0; }, 5));
  EXPECT_EQ(bbs.windowColumns(), 80);
  EXPECT_EQ(bbs.windowRows(), 25);
  terminal.type("hello\r");
  EXPECT_TRUE(terminal.expect("hello\r"));  // the BBS's echo
  EXPECT_TRUE(bbs.waitForData("hello\r", 5));
}

TEST(ModemCall, EveryByteValuePassesBothWays) {
  for (const char* prefix : {"", "="}) {
    BbsOptions options;
    options.echo = false;
    options.telnet = *prefix == 0;
    options.greeting = "go\r\n";
    TestBbs bbs(options);
    ModemTerminal terminal;
    ASSERT_TRUE(connect(terminal, bbs, prefix)) << prefix;
    ASSERT_TRUE(terminal.expect("go\r\n"));
    const std::string all = allBytes();
    terminal.type(all + all);
    EXPECT_TRUE(bbs.waitUntil([&] { return bbs.received().size() >= 512; }, 5));
    EXPECT_EQ(bbs.received(), all + all) << prefix;
    bbs.send(all + all);
    EXPECT_EQ(terminal.readBytes(512), all + all) << prefix;
  }
}

TEST(ModemCall, ABreakGoesToATelnetCallAsItsBreakAndPlainTcpHasNone) {
  {
    ModemTerminal idle;  // no call: no break
    EXPECT_FALSE(Modem::sendBreak(idle.fd()));
  }
  TestBbs telnet;
  ModemTerminal terminal;
  ASSERT_TRUE(connect(terminal, telnet));
  EXPECT_TRUE(Modem::sendBreak(terminal.fd()));
  EXPECT_TRUE(telnet.waitUntil([&] { return telnet.breaks() == 1; }, 5));
  terminal.type("after\r");  // the call goes on
  EXPECT_TRUE(telnet.waitForData("after", 5));

  BbsOptions plain;
  plain.telnet = false;
  TestBbs tcp(plain);
  ModemTerminal tcpTerminal;
  ASSERT_TRUE(connect(tcpTerminal, tcp, "="));
  EXPECT_FALSE(Modem::sendBreak(tcpTerminal.fd()));
  EXPECT_FALSE(Modem::sendBreak(-1));  // not a modem at all
}

TEST(ModemCall, ServerWithoutBinaryModeSendsCrAsCrNul) {
  BbsOptions options;
  options.binary = false;
  options.echo = false;
  options.greeting = "";
  TestBbs bbs(options);
  ModemTerminal terminal;
  ASSERT_TRUE(connect(terminal, bbs));
  bbs.sendRaw(std::string("line\r\0next\r\n", 12));
  EXPECT_TRUE(terminal.expect("line\rnext\r\n"));
  EXPECT_EQ(terminal.before(), "");
}

TEST(ModemCall, HangUpKeySequenceEndsTheCall) {
  // F5 with the default guard time of one second: 2 s quiet, "+++", 18 ticks
  // quiet, "ATH" CR CR.
  BbsOptions options;
  options.echo = false;
  TestBbs bbs(options);
  ModemTerminal terminal(onVirtualTime());
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(bbs.port()));
  ASSERT_TRUE(terminal.expect("CONNECT 2400\r\n"));
  terminal.type("\xfa");
  ASSERT_TRUE(bbsHas(bbs, 1));
  pass(2.0);
  terminal.type("+++");
  ASSERT_TRUE(bbsHas(bbs, 4));
  pass(18 / 18.2);
  terminal.type("ATH\r\r");
  EXPECT_TRUE(terminal.expect(kOk));  // the escape
  EXPECT_TRUE(terminal.expect(kOk));  // ATH
  EXPECT_TRUE(bbs.waitUntil([&] { return bbs.callerClosed(); }, 5));
  EXPECT_EQ(bbs.received(), "\xfa+++");
  EXPECT_EQ(terminal.drain(), "");  // the second CR: no result
}

TEST(ModemCall, PlusesInDataDoNotEscapeAndOnlineReturns) {
  BbsOptions options;
  options.echo = false;
  options.greeting = "";
  TestBbs bbs(options);
  ModemTerminal terminal(onVirtualTime());
  ASSERT_TRUE(connect(terminal, bbs));
  ASSERT_TRUE(negotiated(bbs));
  terminal.type("a+++b");
  ASSERT_TRUE(bbsHas(bbs, 5));
  pass(0.3);
  terminal.type("+++ATH\r");  // no pause before: still data
  ASSERT_TRUE(bbs.waitForData("a+++b+++ATH\r", 5));
  pass(0.3);
  EXPECT_EQ(terminal.drain(0.3), "");

  escape(terminal, bbs);
  EXPECT_TRUE(terminal.expect(kOk));
  terminal.type("ATO\r");
  EXPECT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
  terminal.type("again");
  EXPECT_TRUE(bbs.waitForData("ATH\r+++again", 5));
  bbs.send("from the BBS");
  EXPECT_TRUE(terminal.expect("from the BBS"));
}

TEST(ModemCall, BytesTooSoonAfterThePlusesAreData) {
  BbsOptions options;
  options.echo = false;
  options.greeting = "";
  TestBbs bbs(options);
  ModemTerminal terminal(onVirtualTime());
  terminal.type("ATE0S12=25\r");  // half a second
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(bbs.port()));
  ASSERT_TRUE(terminal.expect("CONNECT 2400\r\n"));
  pass(0.6);
  // The pluses after the guard time, and at once, in the same write, more
  // bytes: they come too soon for an escape.
  terminal.type("+++ATH\r");
  EXPECT_TRUE(bbs.waitForData("+++ATH\r", 5));
  pass(0.6);
  EXPECT_EQ(terminal.drain(0.7), "");
}

TEST(ModemCall, ServerClosingGivesNoCarrier) {
  TestBbs bbs;
  ModemTerminal terminal;
  ASSERT_TRUE(connect(terminal, bbs));
  bbs.send("bye\r\n");
  bbs.hangUp();
  EXPECT_TRUE(terminal.expect(kNoCarrier));
  EXPECT_NE(terminal.before().find("bye\r\n"), std::string::npos);
  terminal.type("ATO\r");
  EXPECT_TRUE(terminal.expect(kNoCarrier));
  terminal.type("AT\r");
  EXPECT_TRUE(terminal.expect(kOk));
}

TEST(ModemCall, ServerClosingWhileInCommandModeGivesNoCarrier) {
  TestBbs bbs;
  ModemTerminal terminal(onVirtualTime());
  ASSERT_TRUE(connect(terminal, bbs));
  escape(terminal, bbs);
  ASSERT_TRUE(terminal.expect(kOk));
  bbs.hangUp();
  EXPECT_TRUE(terminal.expect(kNoCarrier));
}

TEST(ModemCall, DroppingDtrEndsTheCall) {
  TestBbs bbs;
  ModemTerminal terminal;
  ASSERT_TRUE(connect(terminal, bbs));
  terminal.close();
  EXPECT_TRUE(bbs.waitUntil([&] { return bbs.callerClosed(); }, 5));
}

TEST(ModemDial, RefusedPortIsBusy) {
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(refusedPort()));
  EXPECT_TRUE(terminal.expect("\r\nBUSY\r\n"));
}

TEST(ModemDial, HostNameTriesEachAddress) {
  // "localhost" may name ::1 before 127.0.0.1; the BBS listens on the latter.
  TestBbs bbs;
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type("ATDTlocalhost:" + std::to_string(bbs.port()) + "\r");
  EXPECT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
  EXPECT_TRUE(terminal.expect("Welcome to the Test BBS"));
}

TEST(ModemDial, UnknownHostIsNoCarrier) {
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type("ATDT nosuchhost.invalid\r");
  EXPECT_TRUE(terminal.expect(kNoCarrier, 15));
}

TEST(ModemDial, KeyTypedWhileDiallingAbortsIt) {
  SilentListener silent;
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(silent.port()));
  EXPECT_EQ(terminal.drain(0.3), "");  // still dialling
  terminal.type("x");
  EXPECT_TRUE(terminal.expect(kNoCarrier, 2));
  terminal.type("AT\r");
  EXPECT_TRUE(terminal.expect(kOk));
}

TEST(ModemDial, NothingAnsweringWithinS7IsNoAnswer) {
  SilentListener silent;
  ModemTerminal terminal;
  terminal.type("ATE0S7=1\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(silent.port()));
  EXPECT_TRUE(terminal.expect("\r\nNO ANSWER\r\n", 3));
  terminal.type("ATX0" + dial(silent.port()));  // fewer result codes
  EXPECT_TRUE(terminal.expect(kNoCarrier, 3));
}

TEST(ModemCall, TerminalNotReadingLosesNothing) {
  BbsOptions options;
  options.echo = false;
  options.greeting = "";
  TestBbs bbs(options);
  ModemTerminal terminal(onVirtualTime());
  ASSERT_TRUE(connect(terminal, bbs));
  std::string block;
  for (int i = 0; i < 4 * 1024 * 1024; ++i) block += static_cast<char>((i * 7 + i / 256) & 0xFF);
  bbs.send(block);
  // The terminal reads nothing meanwhile. A megabyte is far more than the
  // modem holds for the terminal and the terminal's socket together, so the
  // rest waits in TCP.
  ASSERT_TRUE(bbs.waitUntil([&] { return bbs.bytesSent() >= 1 << 20; }, 5));
  // Commands still reach the modem: the escape is taken while data waits.
  pass(0.1);
  terminal.type("+++");
  ASSERT_TRUE(bbsHas(bbs, 3));
  pass(0.1);
  terminal.type("ATO\r");
  const std::string online = "\r\nCONNECT 2400\r\n";
  std::string got = terminal.readBytes(block.size() + kOk.size() + online.size(), 20);
  const size_t ok = got.find(kOk);
  ASSERT_NE(ok, std::string::npos);
  const size_t connect = got.find(online, ok);
  ASSERT_NE(connect, std::string::npos);
  std::string data = got.substr(0, ok) + got.substr(connect + online.size());
  ASSERT_EQ(data.size(), block.size());
  EXPECT_TRUE(data == block);
}

TEST(ModemCall, PacingHoldsReceivedBytesToTheLineSpeed) {
  BbsOptions options;
  options.echo = false;
  options.greeting = "";
  TestBbs bbs(options);
  Modem::Options modem;
  modem.lineSpeed = 9600;
  modem.pace = true;
  ModemTerminal terminal(modem);
  terminal.type("ATE0S12=5\r");
  ASSERT_TRUE(terminal.expect(kOk));
  terminal.type(dial(bbs.port()));
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 9600\r\n"));
  bbs.send(std::string(960, 'p'));  // one second at 960 bytes per second
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(terminal.readBytes(960, 5), std::string(960, 'p'));
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(took, 0.8);
}

}  // namespace
