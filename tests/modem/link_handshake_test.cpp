// A kind of link whose handshake takes steps, on a real connection to
// 127.0.0.1: the modem stays in its dialling state until the kind is up, and
// a key, S7 or the kind's failure ends the dial with the kind's part ended
// and the connection closed.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>
#include <memory>

#include "modem/modem_session.h"
#include "test_bbs.h"

namespace Modem {
namespace {

// What the kind was told and what it is to answer.
struct Handshake {
  LinkStep next = LinkStep::Connecting;
  // Empty and zero until start copies in what it was given, so the ANSI, 80 and 25 checked later
  // can only have come from the modem.
  TerminalFacts terminal{"", 0, 0};
  int ended = 0;
};
// The lambdas in kSteppedKind capture nothing, so they and the tests share this one object. Reset
// it before each dial, or the last dial's step and end count carry over.
Handshake handshake;

const LinkKind kSteppedKind = {
    .name = "stepped",
    .dialPrefix = "stepped://",
    .defaultPort = 1,
    .usage = "",
    .route = routeAsDialled,
    .start =
        [](Link& link, const DialTarget&, const TerminalFacts& terminal) {
          handshake.terminal = terminal;
          link.toNetwork = "hello";
        },
    .advance =
        [](Link&, Text& toTerminal) {
          // Added on each call that finds the kind still connecting, so the test can see that a
          // kind's text reaches the terminal ahead of CONNECT.
          if (handshake.next == LinkStep::Connecting) toTerminal += "still shaking hands\r\n";
          return handshake.next;
        },
    .answer = answerNothing,
    .receive = [](Link&, size_t, Text&) { return Received{}; },
    .send = [](Link&, const char*, size_t) {},
    .flush = flushToSocket,
    .sendBreak = [](Link&) { return false; },
    .end = [](Link&) { ++handshake.ended; },
};

class LinkHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    handshake = Handshake{};
    BbsOptions options;
    options.telnet = false;
    options.greeting = "";
    bbs = std::make_unique<TestBbs>(options);
    session.settings.echo = false;
    // ATDL redials this target, which brings in kSteppedKind without any dial string having to
    // name it; it must be set before the command is typed.
    session.lastDialled = DialTarget{"127.0.0.1", bbs->port(), &kSteppedKind};
    type("ATDL\r");
  }
  void TearDown() override { hangUpCall(session); }

  void type(const char* bytes) {
    terminalBytes(session, bytes, std::strlen(bytes), steadySeconds());
  }

  // Runs the dialler until the connection is made and the kind has started.
  bool connectionMade() {
    const double end = steadySeconds() + 5;
    while (session.link.socket < 0 && session.mode == Mode::Dialling && steadySeconds() < end) {
      // While the dialler has no descriptor to watch, poll gets a count of 0 and merely sleeps 50
      // ms before the timers run again.
      pollfd p = dialPollFd(session.dial);
      ::poll(&p, p.fd >= 0 ? 1 : 0, 50);
      checkTimers(session, steadySeconds());
    }
    return session.link.socket >= 0;
  }

  std::unique_ptr<TestBbs> bbs;
  Session session;
};

TEST_F(LinkHandshake, StaysDiallingUntilTheKindIsUp) {
  ASSERT_TRUE(connectionMade());
  EXPECT_EQ(handshake.terminal.type, std::string("ANSI"));
  EXPECT_EQ(handshake.terminal.columns, 80);
  EXPECT_EQ(handshake.terminal.rows, 25);
  EXPECT_EQ(session.link.toNetwork, "hello");
  // One more step with the answer still Connecting, so advance has surely been asked before the
  // checks below.
  checkTimers(session, steadySeconds());
  EXPECT_EQ(session.mode, Mode::Dialling);
  EXPECT_FALSE(session.callUp);
  EXPECT_EQ(session.toTerminal.find("CONNECT"), Text::npos);
  EXPECT_NE(session.toTerminal.find("still shaking hands\r\n"), Text::npos);

  handshake.next = LinkStep::Up;
  checkTimers(session, steadySeconds());
  EXPECT_EQ(session.mode, Mode::Online);
  EXPECT_TRUE(session.callUp);
  EXPECT_NE(session.toTerminal.find("\r\nCONNECT 2400\r\n"), Text::npos);
  EXPECT_EQ(handshake.ended, 0);
}

TEST_F(LinkHandshake, EndsWithTheKindsPartEndedAndTheConnectionClosed) {
  struct Case {
    const char* how;
    Text result;
  };
  // Only the S7 timeout reports NO ANSWER; a key and a failed handshake both give NO CARRIER.
  const Case cases[] = {{"key", "\r\nNO CARRIER\r\n"},
                        {"S7", "\r\nNO ANSWER\r\n"},
                        {"failure", "\r\nNO CARRIER\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Ends the dial left by SetUp or the previous case. It comes before the reset so that an end
    // counted here is not added to this case's.
    hangUpCall(session);
    handshake = Handshake{};
    session.toTerminal.clear();
    type("ATDL\r");
    ASSERT_TRUE(connectionMade());
    // Held as Text so that == compares the characters, not the pointers.
    const Text how = c.how;
    if (how == "key") {
      type("x");
    } else if (how == "S7") {
      // Passing the deadline itself as the present time makes S7 expire at once, without a real
      // wait.
      checkTimers(session, session.dial.deadline);
    } else {
      handshake.next = LinkStep::Failed;
      checkTimers(session, steadySeconds());
    }
    EXPECT_EQ(session.mode, Mode::Command);
    EXPECT_FALSE(session.callUp);
    EXPECT_EQ(session.link.socket, -1);
    // Exactly one: neither skipped nor repeated on the way back to command mode.
    EXPECT_EQ(handshake.ended, 1);
    EXPECT_TRUE(session.toTerminal.ends_with(c.result)) << session.toTerminal;
  }
  // The -1 above shows only the modem's side; this waits for the BBS to see the close.
  EXPECT_TRUE(bbs->waitUntil([&] { return bbs->callerClosed(); }, 5));
}

}  // namespace
}  // namespace Modem
