// ssh against OpenSSH's sshd on 127.0.0.1, started by the test with a host key
// and an authorized_keys of its own: the unknown host asked about, yes, a
// shell command's answer, the next call asking nothing, a changed host key
// refused, a key locked with a passphrase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "modem/account.h"
#include "modem_terminal.h"
#include "one_call_server.h"
#include "test_servers.h"

namespace {

const std::string kNoCarrier = "\r\nNO CARRIER\r\n";
const std::string kQuestion = "Connect and remember it? (yes/no) ";

// A file that cannot be opened gives an empty string, so this also serves in failure messages.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a real sshd for each test, with a home, a user key and a port of its own. A test calls
// makeHostKey before serve, whose configuration names the key file, and then dials. Both may be
// called again to put a server with another key in the same place.
class SshCall : public ::testing::Test {
 protected:
  void SetUp() override {
    sshd = installed("sshd");
    keygen = installed("ssh-keygen");
    if (sshd.empty() || keygen.empty())
      GTEST_SKIP() << "sshd or ssh-keygen is not installed (tools/setup.sh installs them)";
    // sshd wants its privilege separation folder, which its service makes.
    if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);
    // The result of mkdir is not looked at, since the folder may exist already; this check
    // decides.
    if (::access("/run/sshd", F_OK) != 0)
      GTEST_SKIP() << "sshd needs /run/sshd, which its service or root makes";
    home = folder / "home";
    ASSERT_TRUE(Modem::makeFolder(home + "/.ssh"));
    ::setenv("ORVANE_TEST_HOME", home.c_str(), 1);
    ::unsetenv("SSH_AUTH_SOCK");
    // The key has no passphrase at first, so a test that needs a locked one locks it later.
    ASSERT_EQ(runCommand(keygen + " -q -t ed25519 -N '' -C test -f " + home + "/.ssh/id_ed25519"),
              0);
    // The server accepts this one key, whichever way the modem comes by it.
    ASSERT_EQ(runCommand("cp " + home + "/.ssh/id_ed25519.pub " + (folder / "authorized_keys")), 0);
    // Chosen once for the test, because known_hosts files a key under address and port: on another
    // port a new host key would look like an unknown host, not a changed one.
    port = freePort();
  }
  void TearDown() override { ::unsetenv("ORVANE_TEST_HOME"); }

  // A new host key; its type and fingerprint as the modem shows them.
  std::string makeHostKey() {
    ::unlink((folder / "host_key").c_str());
    ::unlink((folder / "host_key.pub").c_str());
    // The old pair is removed first, since ssh-keygen asks before it overwrites a file. EXPECT is
    // used here because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(runCommand(keygen + " -q -t ed25519 -N '' -f " + (folder / "host_key")), 0);
    std::string output;
    EXPECT_EQ(runCommand(keygen + " -l -E sha256 -f " + (folder / "host_key.pub"), &output), 0);
    // The line reads like "256 SHA256:abc test (ED25519)": the first word is the size, the second
    // the fingerprint, which gives "ssh-ed25519 SHA256:abc".
    std::istringstream words(output);
    std::string bits, fingerprint;
    words >> bits >> fingerprint;
    return "ssh-ed25519 " + fingerprint;
  }

  void serve() {
    // The running server has to end first, as the next one listens on the same port.
    server.reset();
    std::ofstream config(folder / "sshd_config");
    // StrictModes would have sshd check the owner and modes of the files in the temporary folder.
    // With passwords and keyboard-interactive off, a key is the only way in, for root too.
    config << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << (folder / "host_key")
           << "\nAuthorizedKeysFile " << (folder / "authorized_keys")
           << "\nStrictModes no\nPidFile none\nUsePAM no\nPasswordAuthentication no\n"
              "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n";
    // Closing writes out what is buffered, so that sshd reads the whole configuration.
    config.close();
    // -D keeps sshd in the foreground, as the process held here, and -e sends its messages to
    // stderr instead of the system log.
    server = std::make_unique<ServerProgram>(
        std::vector<std::string>{sshd, "-D", "-e", "-f", folder / "sshd_config"},
        folder / "sshd.log");
    ASSERT_TRUE(listening(port)) << fileText(folder / "sshd.log");
    // An answer on the port could come from another program, so the process itself is checked too.
    ASSERT_TRUE(server->running()) << fileText(folder / "sshd.log");
  }

  // Returns without waiting for the call's outcome, which differs between tests. A failed ASSERT
  // here leaves only this helper, not the test.
  void dial(ModemTerminal& terminal) {
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT ssh://127.0.0.1:" + std::to_string(port) + "\r");
  }

  // A shell command's answer arrives on the screen. It is typed once the
  // shell's prompt is there: a shell that starts drops what came before.
  void shellAnswers(ModemTerminal& terminal) {
    // Waits about 10 s (50 times 0.2) for a prompt, which ends in "# " for root and "$ " for
    // others.
    std::string seen;
    for (int i = 0; i < 50 && !seen.ends_with("# ") && !seen.ends_with("$ "); ++i)
      seen += terminal.drain(0.2);
    ASSERT_TRUE(seen.ends_with("# ") || seen.ends_with("$ ")) << seen;
    // The shell works out 42, so the echo of the typed command, which holds "6*7", cannot pass for
    // the answer.
    terminal.type("echo $((6*7))x\r");
    EXPECT_TRUE(terminal.expect("\r42x\r\n", 10)) << terminal.drain();
  }

  // Declared before the server and so destroyed after it: sshd's files stay as long as it runs.
  TempFolder folder;
  std::string sshd, keygen, home;
  int port = 0;
  std::unique_ptr<ServerProgram> server;
};

TEST_F(SshCall, AnUnknownHostIsAskedAboutOnceAndAChangedKeyRefused) {
  const std::string key = makeHostKey();
  serve();
  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect(kQuestion, 10)) << fileText(folder / "sshd.log");
    EXPECT_NE(terminal.before().find("The host [127.0.0.1]:" + std::to_string(port) +
                                     " is not known. Its key is\r\n" + key + "\r\n"),
              std::string::npos)
        << terminal.before();
    terminal.type("yes\r");
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10)) << fileText(folder / "sshd.log");
    shellAnswers(terminal);
  }
  // Kept to compare with at the end, when the changed key has been refused.
  const std::string known = fileText(home + "/.ssh/known_hosts");
  EXPECT_NE(known.find("[127.0.0.1]:" + std::to_string(port) + " ssh-ed25519 "), std::string::npos)
      << known;

  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10));
    // Nothing at all comes before CONNECT: no question, since the key is remembered, and no
    // passphrase prompt.
    EXPECT_EQ(terminal.before(), "");
    shellAnswers(terminal);
    terminal.type("exit\r");
    EXPECT_TRUE(terminal.expect(kNoCarrier, 10));
  }

  // Same address and port with a new key, which is what the modem must take for a changed host.
  const std::string other = makeHostKey();
  serve();
  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect(kNoCarrier, 10));
    EXPECT_NE(terminal.before().find("\r\nssh: WARNING: the host key of [127.0.0.1]:" +
                                     std::to_string(port) + " has CHANGED"),
              std::string::npos)
        << terminal.before();
    EXPECT_NE(terminal.before().find(other), std::string::npos);
  }
  // The refused key must neither replace the remembered one nor be added to it.
  EXPECT_EQ(fileText(home + "/.ssh/known_hosts"), known);
}

TEST_F(SshCall, AKeyLockedWithAPassphraseIsUnlockedAtTheTerminal) {
  // Only the file's encryption changes; the key pair stays the same, so authorized_keys still
  // fits.
  ASSERT_EQ(runCommand(keygen + " -q -p -N 'open sesame' -P '' -f " + home + "/.ssh/id_ed25519"),
            0);
  makeHostKey();
  serve();
  ModemTerminal terminal;
  dial(terminal);
  ASSERT_TRUE(terminal.expect(kQuestion, 10));
  terminal.type("yes\r");
  ASSERT_TRUE(terminal.expect("Passphrase for key " + home + "/.ssh/id_ed25519: ", 10));
  terminal.type("wrong\r");
  ASSERT_TRUE(terminal.expect("Wrong passphrase.\r\nPassphrase for key ", 10));
  terminal.type("open sesame\r");
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10));
  // What was typed is not shown.
  EXPECT_EQ(terminal.before().find("sesame"), std::string::npos) << terminal.before();
  EXPECT_EQ(terminal.before().find("wrong"), std::string::npos) << terminal.before();
  shellAnswers(terminal);
}

TEST_F(SshCall, AHostEntryOfTheConfigurationNamesTheHostPortUserAndKey) {
  // The only key is one the default names do not find.
  ASSERT_EQ(::rename((home + "/.ssh/id_ed25519").c_str(), (home + "/.ssh/work_key").c_str()), 0);
  // The public half goes as well, so that nothing is left under the default name.
  ASSERT_EQ(::unlink((home + "/.ssh/id_ed25519.pub").c_str()), 0);
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // call reads it. The first IdentityFile of mybox does not exist, and the login has to go on to
  // the second.
  std::ofstream(home + "/.ssh/config")
      << "Host mybox\n  HostName 127.0.0.1\n  Port " << port << "\n  User " << Modem::loginName()
      << "\n  IdentityFile ~/.ssh/nothing\n  IdentityFile " << home << "/.ssh/work_key\n"
      << "Host wrongport\n  HostName 127.0.0.1\n  Port " << freePort() << "\n  IdentityFile "
      << home << "/.ssh/work_key\n";
  makeHostKey();
  serve();
  {
    ModemTerminal terminal;
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT ssh://mybox\r");
    ASSERT_TRUE(terminal.expect(kQuestion, 10));
    // The question shows the address and port that the entry gave, not the name that was dialled.
    EXPECT_NE(terminal.before().find("The host [127.0.0.1]:" + std::to_string(port)),
              std::string::npos)
        << terminal.before();
    terminal.type("yes\r");
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10)) << fileText(folder / "sshd.log");
    shellAnswers(terminal);
  }
  // The address's port wins over the entry's.
  ModemTerminal terminal;
  terminal.type("ATE0\r");
  ASSERT_TRUE(terminal.expect("OK\r\n"));
  // The call gets through only on the port typed here. No question is expected, as the first call
  // stored the key under this same address and port.
  terminal.type("ATDT ssh://wrongport:" + std::to_string(port) + "\r");
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10)) << terminal.drain();
  shellAnswers(terminal);
}

TEST_F(SshCall, TheAgentIsAskedFirst) {
  const std::string agent = installed("ssh-agent"), add = installed("ssh-add");
  if (agent.empty() || add.empty()) GTEST_SKIP() << "ssh-agent is not installed";
  const std::string socket = folder / "agent.sock";
  ServerProgram running({agent, "-D", "-a", socket});
  // The agent makes its socket some time after it starts, and ssh-add needs it; 5 s at most.
  for (int i = 0; i < 250 && ::access(socket.c_str(), F_OK) != 0; ++i) ::usleep(20000);
  // A locked key, which the agent holds unlocked: no passphrase is asked.
  ASSERT_EQ(runCommand("SSH_AUTH_SOCK=" + socket + " " + add + " " + home + "/.ssh/id_ed25519"), 0);
  // Locked only after ssh-add has read it: the other way round, ssh-add would ask for the
  // passphrase itself.
  ASSERT_EQ(runCommand(keygen + " -q -p -N 'not typed' -P '' -f " + home + "/.ssh/id_ed25519"), 0);
  ::setenv("SSH_AUTH_SOCK", socket.c_str(), 1);
  makeHostKey();
  serve();
  ModemTerminal terminal;
  dial(terminal);
  ASSERT_TRUE(terminal.expect(kQuestion, 10));
  terminal.type("yes\r");
  ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10));
  // The echoed answer is all that follows the question, so the key in the agent was used and the
  // locked file never asked about.
  EXPECT_EQ(terminal.before(), "yes\r\n");
  shellAnswers(terminal);
  ::unsetenv("SSH_AUTH_SOCK");
}

TEST_F(SshCall, AServerThatSpeaksNoSshGivesNoCarrier) {
  struct Case {
    const char* name;
    std::string reply;
  };
  const Case cases[] = {{"garbage", "HTTP/1.1 400 Bad Request\r\n\r\n"},
                        {"closed", ""},
                        {"a banner, then garbage", "SSH-2.0-Fake\r\n" + std::string(64, '\xFF')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain socket server takes sshd's place, so this test needs neither makeHostKey nor serve.
    OneCallServer fake([&](int fd) { OneCallServer::write(fd, c.reply); });
    ModemTerminal terminal;
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT ssh://127.0.0.1:" + std::to_string(fake.port()) + "\r");
    ASSERT_TRUE(terminal.expect(kNoCarrier, 10));
    // Only the start is compared; the rest of the line may differ from case to case.
    EXPECT_TRUE(terminal.before().starts_with("\r\nssh: ")) << terminal.before();
  }
}

}  // namespace
