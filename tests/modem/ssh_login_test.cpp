// The ssh logins typed at the terminal, against a libssh server on 127.0.0.1:
// password and keyboard-interactive, never shown; a wrong answer asked again,
// Esc or no password at all ending the call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "libssh_server.h"
#include "modem/account.h"
#include "modem_terminal.h"
#include "test_servers.h"

namespace {

const std::string kNoCarrier = "\r\nNO CARRIER\r\n";
const std::string kConnect = "\r\nCONNECT 2400\r\n";

size_t openDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

class SshLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ORVANE_TEST_HOME", (folder / "home").c_str(), 1);
    ::unsetenv("SSH_AUTH_SOCK");
  }
  void TearDown() override { ::unsetenv("ORVANE_TEST_HOME"); }

  // Dials the server as "guest" and accepts its host key.
  void dial(ModemTerminal& terminal, const LibsshServer& server) {
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT ssh://guest@127.0.0.1:" + std::to_string(server.port()) + "\r");
    ASSERT_TRUE(terminal.expect("Connect and remember it? (yes/no) ", 10))
        << "the modem said: " << terminal.unread();
    terminal.type("yes\r");
    ASSERT_TRUE(terminal.expect("yes\r\n", 10));
  }

  TempFolder folder;
};

TEST_F(SshLogin, APasswordIsAskedAgainWhenWrongAndNeverShown) {
  LibsshServer server(SSH_AUTH_METHOD_PASSWORD);
  const size_t before = openDescriptors();
  ModemTerminal terminal;
  dial(terminal, server);
  const std::string prompt = "guest@127.0.0.1's password: ";
  ASSERT_TRUE(terminal.expect(prompt, 10));
  terminal.type("nope\r");
  ASSERT_TRUE(terminal.expect("\r\nPermission denied, please try again.\r\n" + prompt, 10));
  terminal.type("sesaMM\b\bme\r");
  ASSERT_TRUE(terminal.expect(kConnect, 10));
  EXPECT_EQ(terminal.before(), "\r\n");
  ASSERT_TRUE(terminal.expect("Welcome, guest\r\n", 10));
  terminal.type("hello");
  EXPECT_TRUE(server.waitForTyped("hello", 5));
  EXPECT_TRUE(terminal.expect("hello"));
  const LibsshServer::Seen seen = server.seen();
  EXPECT_EQ(seen.logins, 2);
  EXPECT_EQ(seen.term, "ansi");
  EXPECT_EQ(seen.columns, 80);
  EXPECT_EQ(seen.rows, 25);
  // The host was remembered, in a ~/.ssh made for it.
  EXPECT_TRUE(std::filesystem::exists(folder / "home/.ssh/known_hosts"));
  // The DTR drop hangs up: the server sees the call end, and the modem
  // keeps no descriptor of it.
  terminal.close();
  EXPECT_TRUE(server.waitForCallerGone(5));
  // (Modem::close waits a second at most; a loaded machine may take longer.)
  for (int i = 0; i < 250 && openDescriptors() != before; ++i) ::usleep(20000);
  EXPECT_EQ(openDescriptors(), before);
}

// The vt profile's facts, as the terminal tells them; F3's break then goes
// to the server as the channel's break request.
TEST_F(SshLogin, ThePtyHasWhatTheTerminalTellsAndABreakIsTheBreakRequest) {
  LibsshServer server(SSH_AUTH_METHOD_PASSWORD);
  Modem::Options options;
  options.status = std::make_shared<Modem::Status>();
  options.status->tellTerminal("xterm", 80, 24);
  ModemTerminal terminal(options);
  EXPECT_FALSE(Modem::sendBreak(terminal.fd()));  // no call yet
  dial(terminal, server);
  ASSERT_TRUE(terminal.expect("password: ", 10));
  terminal.type("sesame\r");
  ASSERT_TRUE(terminal.expect("Welcome, guest\r\n", 10));
  const LibsshServer::Seen seen = server.seen();
  EXPECT_EQ(seen.term, "xterm");
  EXPECT_EQ(seen.columns, 80);
  EXPECT_EQ(seen.rows, 24);
  EXPECT_TRUE(Modem::sendBreak(terminal.fd()));
  EXPECT_TRUE(server.waitForBreaks(1, 5));
  // The call goes on after it.
  terminal.type("after");
  EXPECT_TRUE(server.waitForTyped("after", 5));
  EXPECT_EQ(server.seen().breaks, 1);
}

TEST_F(SshLogin, KeyboardInteractivePromptsAreAnsweredAtTheTerminal) {
  LibsshServer server(SSH_AUTH_METHOD_INTERACTIVE);
  ModemTerminal terminal;
  dial(terminal, server);
  ASSERT_TRUE(terminal.expect("Orvane test\r\nType the code.\r\nCode: ", 10));
  terminal.type("1234\r");
  ASSERT_TRUE(terminal.expect(kConnect, 10));
  EXPECT_EQ(terminal.before(), "\r\n");
  ASSERT_TRUE(terminal.expect("Welcome, guest\r\n", 10));
  EXPECT_TRUE(server.seen().loggedIn);
}

// The escape's guard times on a clock the test moves.
std::atomic<double> virtualSeconds{1000};
double virtualClock() { return virtualSeconds.load(); }

// In bbs and vt F5 sends no character of its own: the escape between its
// guard times gives the call up at a question as online, and the ATH after
// it finds the modem in command mode; nothing of it is an answer (a
// password to the server). Each step waits for the echo, so that the modem
// has read it before the clock moves.
TEST_F(SshLogin, TheEscapeAtAQuestionGivesTheCallUp) {
  LibsshServer server(SSH_AUTH_METHOD_PASSWORD);
  Modem::Options options;
  options.clock = virtualClock;
  ModemTerminal terminal(options);
  terminal.type("ATE0S12=5\r");  // 0.1 s
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  terminal.type("ATDT ssh://guest@127.0.0.1:" + std::to_string(server.port()) + "\r");
  ASSERT_TRUE(terminal.expect("Connect and remember it? (yes/no) ", 10));
  terminal.type("ye");
  ASSERT_TRUE(terminal.expect("ye"));
  virtualSeconds = virtualSeconds + 0.2;
  terminal.type("+++");
  ASSERT_TRUE(terminal.expect("+++"));
  virtualSeconds = virtualSeconds + 0.2;
  terminal.type("ATH\r");
  ASSERT_TRUE(terminal.expect(kNoCarrier, 10));
  EXPECT_EQ(terminal.before(), "\r\n");
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  EXPECT_EQ(terminal.drain(), "");
  EXPECT_TRUE(server.waitForCallerGone(5));
  EXPECT_EQ(server.seen().logins, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "home/.ssh/known_hosts"));

  // "+++" inside an answer, typed without the pauses, is part of it.
  LibsshServer again(SSH_AUTH_METHOD_PASSWORD);
  dial(terminal, again);
  ASSERT_TRUE(terminal.expect("password: ", 10));
  terminal.type("a+++b\r");
  ASSERT_TRUE(terminal.expect("Permission denied, please try again.", 10));
  EXPECT_EQ(again.seen().logins, 1);
  terminal.close();  // the server's call ends before the server
}

TEST_F(SshLogin, EscAFunctionKeyNoPasswordOrThreeWrongOnesEndTheCall) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
  };
  const Case cases[] = {
      {"Esc", "sesa\x1b", "\r\n"},
      // F5: its character, then the hang-up's escape and ATH, answered by
      // the modem in command mode; nothing goes to the server.
      {"F5", "sesa\xfa+++ATH\r", "\r\n"},
      {"no password", "\r", "\r\n\r\nssh: no password was given\r\n"},
      {"three wrong", "a\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibsshServer server(SSH_AUTH_METHOD_PASSWORD);
    ModemTerminal terminal;
    dial(terminal, server);
    ASSERT_TRUE(terminal.expect("password: ", 10));
    terminal.type(c.typed);
    if (c.line.empty()) {  // each wrong one after its prompt
      for (const char* again : {"b\r", "c\r"}) {
        ASSERT_TRUE(terminal.expect("password: ", 10));
        terminal.type(again);
      }
    }
    ASSERT_TRUE(terminal.expect(kNoCarrier, 10));
    if (c.line.empty()) {
      EXPECT_EQ(terminal.before(),
                "\r\nPermission denied, please try again.\r\n\r\n"
                "ssh: permission denied (password)\r\n");
    } else {
      EXPECT_EQ(terminal.before(), c.line);
    }
    if (std::string(c.name) == "F5") {
      EXPECT_TRUE(terminal.expect("\r\nOK\r\n"));
      EXPECT_EQ(server.seen().logins, 0);
    }
    EXPECT_FALSE(server.seen().loggedIn);
  }
}

}  // namespace
