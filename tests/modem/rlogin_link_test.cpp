// rlogin: the protocol on its own, and the whole modem dialling a small
// rlogin server on 127.0.0.1.
#include "modem/rlogin_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "modem/account.h"
#include "modem_terminal.h"
#include "one_call_server.h"

namespace Modem {
namespace {

const std::string kNoCarrier = "\r\nNO CARRIER\r\n";
// The length is given because the NULs inside would end a plain literal early. After FF FF "ss"
// come four two-byte numbers, high byte first: 0x19 is 25 rows, 0x50 is 80 columns, and the two
// pixel sizes stay 0.
const std::string kWindow25 = std::string("\xFF\xFFss\0\x19\0\x50\0\0\0\0", 12);

TEST(Rlogin, GreetingNamesTheUsersAndTheTerminal) {
  TerminalFacts terminal;
  terminal.speed = 9600;
  // The 20 bytes are the leading NUL, then 3 for "me", 6 for "guest" and 10 for "ansi/9600", each
  // counted with the NUL that ends it.
  EXPECT_EQ(rloginGreeting("me", "guest", terminal), std::string("\0me\0guest\0ansi/9600\0", 20));
  const std::string login = loginName();
  // With an empty login the comparison below could not show that missing names fall back to the
  // account's.
  ASSERT_FALSE(login.empty());
  EXPECT_EQ(rloginGreeting("", "", terminal),
            std::string(1, '\0') + login + '\0' + login + '\0' + "ansi/9600" + '\0');
}

TEST(Rlogin, TheServersFirstBytesDecide) {
  struct Case {
    std::string bytes;
    Rlogin::Stage stage;
    std::string data;
    std::string refusal;
  };
  // NUL opens the data stage, 1 starts a reason that runs to the newline, and another first byte
  // fails the link. Only the first NUL is taken, so "\0\0\xFF" still shows two bytes. In a reason
  // the CR is dropped, ESC becomes "?", and what follows the newline is ignored; an empty reason
  // reads "refused".
  const Case cases[] = {
      {"", Rlogin::Stage::Waiting, "", ""},
      {std::string("\0Welcome\r\n", 10), Rlogin::Stage::Data, "Welcome\r\n", ""},
      {std::string("\0\0\xFF", 3), Rlogin::Stage::Data, std::string("\0\xFF", 2), ""},
      {"\1No such user\r\nmore", Rlogin::Stage::Failed, "", "No such user"},
      {"\1half a reason", Rlogin::Stage::Refusing, "", "half a reason"},
      {"\1\x1b[2Jbad\n", Rlogin::Stage::Failed, "", "?[2Jbad"},
      {"\1\n", Rlogin::Stage::Failed, "", "refused"},
      {"SSH-2.0-OpenSSH\r\n", Rlogin::Stage::Failed, "", "not an rlogin server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Rlogin rlogin;
    startRlogin(rlogin, {});
    rloginReceive(rlogin, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(rlogin.stage, c.stage);
    EXPECT_EQ(rlogin.toTerminal, c.data);
    EXPECT_EQ(rlogin.refusal, c.refusal);
    // Starting and receiving queue nothing to send here: the greeting is built apart, by
    // rloginGreeting.
    EXPECT_EQ(rlogin.toNetwork, "");
  }
}

TEST(Rlogin, TheUrgentWindowRequestIsAnsweredWithTheTerminalsSize) {
  Rlogin rlogin;
  startRlogin(rlogin, TerminalFacts{"ANSI", 80, 24, 2400});
  rloginUrgent(rlogin, 0x80);  // before the handshake: not an rlogin server
  EXPECT_EQ(rlogin.stage, Rlogin::Stage::Failed);
  EXPECT_EQ(rlogin.toNetwork, "");

  // Starting again must clear the failed stage, and the new width shows that the new facts replace
  // the old.
  startRlogin(rlogin, TerminalFacts{"ANSI", 132, 24, 2400});
  rloginReceive(rlogin, "\0", 1);
  rloginUrgent(rlogin, 0x02);  // a flush: nothing to answer
  EXPECT_EQ(rlogin.toNetwork, "");
  rloginUrgent(rlogin, 0x80);
  // 24 rows are 0x18 and 132 columns are 0x84.
  EXPECT_EQ(rlogin.toNetwork, std::string("\xFF\xFFss\0\x18\0\x84\0\0\0\0", 12));
  EXPECT_EQ(rlogin.toTerminal, "");
}

// What the server saw of a call.
struct Seen {
  // The server's handler fills the fields while the test runs on, so both sides take this lock.
  std::mutex mutex;
  std::string greeting, window, typed;
};

// users is either empty or ends in "@": "me:guest@" gives the local name, then the one on the
// server.
std::string dialRlogin(const std::string& users, int port) {
  return "ATDT rlogin://" + users + "127.0.0.1:" + std::to_string(port) + "\r";
}

TEST(RloginCall, HandshakeWindowSizeAndDataBothWays) {
  Seen seen;
  OneCallServer server([&](int fd) {
    const std::string greeting = OneCallServer::readNuls(fd, 4);
    OneCallServer::write(fd, std::string("\0", 1));
    // This has to follow the NUL, since an urgent byte before the handshake fails the link.
    OneCallServer::write(fd, "\x80", MSG_OOB);
    const std::string window = OneCallServer::read(fd, 12);
    OneCallServer::write(fd, "\xC9\xCD welcome \xCD\xBB\r\n");
    const std::string typed = OneCallServer::read(fd, 4);
    {
      // The fields are filled and the lock is released before "bye" goes out, so a test that has
      // read "bye" finds them complete.
      std::lock_guard<std::mutex> lock(seen.mutex);
      seen.greeting = greeting;
      seen.window = window;
      seen.typed = typed;
    }
    OneCallServer::write(fd, "bye\r\n");
  });
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  terminal.type(dialRlogin("me:guest@", server.port()));
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
  ASSERT_TRUE(terminal.expect("\xC9\xCD welcome \xCD\xBB\r\n"));
  // Unlike telnet, rlogin neither doubles FF nor adds a NUL after CR, so the server must read
  // these same four bytes.
  terminal.type(std::string("\xFF\0\r\x80", 4));
  ASSERT_TRUE(terminal.expect("bye\r\n"));
  ASSERT_TRUE(terminal.expect(kNoCarrier));
  std::lock_guard<std::mutex> lock(seen.mutex);
  EXPECT_EQ(seen.greeting, std::string("\0me\0guest\0ansi/2400\0", 20));
  EXPECT_EQ(seen.window, kWindow25);
  EXPECT_EQ(seen.typed, std::string("\xFF\0\r\x80", 4));
}

// Each call tells what the terminal tells as it is dialled: a directory
// entry's vt for its call, the run's dos for the next.
TEST(RloginCall, EachCallTellsTheTypeAndWindowOfTheTerminalsProfile) {
  struct Case {
    const char* type;
    int rows;
    std::string greeting, window;
  };
  const Case cases[] = {
      {"xterm", 24, std::string("\0me\0guest\0", 10) + "xterm/2400" + '\0',
       std::string("\xFF\xFFss\0\x18\0\x50\0\0\0\0", 12)},
      {"ANSI", 25, std::string("\0me\0guest\0ansi/2400\0", 20), kWindow25},
  };
  Modem::Options options;
  options.status = std::make_shared<Modem::Status>();
  // One modem makes both calls, so the second passes only if the facts are read anew at each
  // dialling.
  ModemTerminal terminal(options);
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Declared before the server, whose handler refers to it, so that it is destroyed after the
    // server.
    Seen seen;
    OneCallServer server([&](int fd) {
      const std::string greeting = OneCallServer::readNuls(fd, 4);
      OneCallServer::write(fd, std::string("\0", 1));
      OneCallServer::write(fd, "\x80", MSG_OOB);
      const std::string window = OneCallServer::read(fd, 12);
      std::lock_guard<std::mutex> lock(seen.mutex);
      seen.greeting = greeting;
      seen.window = window;
    });
    // The shared status has to change before the dialling, which is when the modem takes the type
    // and size.
    options.status->tellTerminal(c.type, 80, c.rows);
    terminal.type(dialRlogin("me:guest@", server.port()));
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
    ASSERT_TRUE(terminal.expect(kNoCarrier));
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.greeting, c.greeting);
    EXPECT_EQ(seen.window, c.window);
  }
}

TEST(RloginCall, AServerThatRefusesOrIsNoneGivesNoCarrierAfterALineSayingWhy) {
  struct Case {
    const char* name;
    std::string reply;  // then the server closes
    std::string line;
  };
  // A reason without its newline is still shown when the connection ends, as "Go away" is.
  const Case cases[] = {
      {"refused", "\1Permission denied.\r\n", "\r\nrlogin: Permission denied.\r\n"},
      {"refused, closed in the reason", "\1Go away", "\r\nrlogin: Go away\r\n"},
      {"garbage", "HTTP/1.1 400 Bad Request\r\n", "\r\nrlogin: not an rlogin server\r\n"},
      {"closed", "", "\r\nrlogin: the server closed the connection\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneCallServer server([&](int fd) {
      // The greeting is read before the reply because closing a socket with unread input can reset
      // the connection and lose the reply.
      OneCallServer::readNuls(fd, 4);
      OneCallServer::write(fd, c.reply);
    });
    ModemTerminal terminal;
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type(dialRlogin("", server.port()));
    ASSERT_TRUE(terminal.expect(kNoCarrier));
    // The comparison is with the whole text before NO CARRIER, so it also proves that no CONNECT
    // was shown.
    EXPECT_EQ(terminal.before(), c.line);
  }
}

// The escape's guard times on a clock the test moves.
std::atomic<double> virtualSeconds{1000};
double virtualClock() { return virtualSeconds.load(); }

TEST(RloginCall, TheEscapeAndAthHangUp) {
  std::atomic<bool> escapeSeen{false}, hungUp{false};
  OneCallServer server([&](int fd) {
    OneCallServer::readNuls(fd, 4);
    OneCallServer::write(fd, std::string("\0", 1));
    // The three characters reach the server as data, for the modem cannot know them as an escape
    // until the second pause is over.
    escapeSeen = OneCallServer::read(fd, 3) == "+++";
    OneCallServer::waitForClose(fd);
    hungUp = true;
  });
  Options options;
  options.clock = virtualClock;
  ModemTerminal terminal(options);
  // S12 counts fiftieths of a second, so 5 makes the guard time 0.1 s, the step by which the clock
  // moves below.
  terminal.type("ATE0S12=5\r");
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  terminal.type(dialRlogin("", server.port()));
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
  virtualSeconds = virtualSeconds + 0.1;
  terminal.type("+++");
  // Waits 5 s at most (250 times 20 ms). Once the server has the "+++", the modem has surely read
  // it, and the clock may move; moved earlier, it would not give a pause after the escape.
  for (int i = 0; i < 250 && !escapeSeen; ++i) ::usleep(20000);
  ASSERT_TRUE(escapeSeen);
  virtualSeconds = virtualSeconds + 0.1;
  terminal.type("AT\r");  // a turn of the modem's loop, after the guard time
  ASSERT_TRUE(terminal.expect("\r\nOK\r\n"));
  // The escape alone only leads to command mode; the call must last until ATH.
  EXPECT_FALSE(hungUp);
  terminal.type("ATH\r");
  ASSERT_TRUE(terminal.expect("\r\nOK\r\n"));
  for (int i = 0; i < 250 && !hungUp; ++i) ::usleep(20000);
  EXPECT_TRUE(hungUp);
}

}  // namespace
}  // namespace Modem
