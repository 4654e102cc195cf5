// Telnet control traffic on a real call: what a server sends around its data
// (the Synch as TCP urgent data, subnegotiations of any length) never reaches
// the terminal; the data on both sides of it does, in order.
#include <gtest/gtest.h>
#include <libtelnet.h>

#include <functional>
#include <string>

#include "modem_terminal.h"
#include "test_bbs.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int b : values) out += static_cast<char>(b);
  return out;
}

struct Case {
  const char* what;
  std::function<void(TestBbs&)> between;  // sent after "A", before "B"
};

TEST(TelnetControl, OnlyTheDataAroundItReachesTheTerminal) {
  const std::string sbTerminalType = bytes({TELNET_IAC, TELNET_SB, TELNET_TELOPT_TTYPE, 0});
  const std::string se = bytes({TELNET_IAC, TELNET_SE});
  const Case cases[] = {
      {"Synch: IAC as urgent data, then DM", [](TestBbs& bbs) { bbs.sendSynch(); }},
      {"subnegotiation longer than any buffer",
       [&](TestBbs& bbs) { bbs.sendRaw(sbTerminalType + std::string(17000, 'x') + se); }},
      {"overlong subnegotiation with doubled IACs in its tail",
       [&](TestBbs& bbs) {
         bbs.sendRaw(sbTerminalType + std::string(16500, 'y') + bytes({TELNET_IAC, TELNET_IAC}) +
                     "zz" + se);
       }},
      {"overlong subnegotiation ended by a negotiation",
       [&](TestBbs& bbs) {
         bbs.sendRaw(sbTerminalType + std::string(16500, 'w') +
                     bytes({TELNET_IAC, TELNET_WILL, TELNET_TELOPT_SGA}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BbsOptions options;
    options.echo = false;
    options.greeting = "";
    TestBbs bbs(options);
    ModemTerminal terminal;
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("\r\nOK\r\n"));
    terminal.type("ATDT127.0.0.1:" + std::to_string(bbs.port()) + "\r");
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
    bbs.sendRaw("A");
    c.between(bbs);
    bbs.sendRaw("B");
    ASSERT_TRUE(terminal.expect("B"));
    EXPECT_EQ(terminal.before(), "A");
    // The call goes on: later data arrives whole.
    bbs.send("after");
    EXPECT_TRUE(terminal.expect("after"));
    EXPECT_EQ(terminal.before(), "");
  }
}

}  // namespace
