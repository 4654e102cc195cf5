// A server that takes the call and then says nothing: every kind with a
// handshake gives NO ANSWER once S7 has passed from the connection on.
#include <gtest/gtest.h>

#include "modem_terminal.h"
#include "one_call_server.h"

namespace {

TEST(HandshakeLimit, AServerThatNeverAnswersGivesNoAnswerWhenS7HasPassed) {
  for (const char* prefix : {"rlogin://", "telnets://", "ssh://"}) {
    SCOPED_TRACE(prefix);
    OneCallServer server([](int fd) { OneCallServer::waitForClose(fd); });
    ModemTerminal terminal;
    terminal.type("ATE0S7=1\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type(std::string("ATDT ") + prefix + "127.0.0.1:" + std::to_string(server.port()) +
                  "\r");
    EXPECT_TRUE(terminal.expect("\r\nNO ANSWER\r\n", 5));
    EXPECT_EQ(terminal.before(), "");
  }
}

}  // namespace
