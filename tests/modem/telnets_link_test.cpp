// Telnet over TLS against socat's OPENSSL-LISTEN on 127.0.0.1 with a
// self-signed certificate the test makes, in front of the test's telnet BBS:
// the first call asks about the certificate, yes remembers it, the next call
// asks nothing, and another certificate on that port is refused; a break
// goes through as telnet's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "modem_terminal.h"
#include "one_call_server.h"
#include "test_bbs.h"
#include "test_servers.h"

namespace {

const std::string kNoCarrier = "\r\nNO CARRIER\r\n";
const std::string kQuestion = "Connect and remember it? (yes/no) ";

// A test makes the certificate files first, then calls serve(), then dials. Both makers write
// key.pem and cert.pem in the same folder, so a new certificate replaces the old one on disk, and
// a running socat has to be started again with serve() to present it.
class TelnetsCall : public ::testing::Test {
 protected:
  void SetUp() override {
    socat = installed("socat");
    openssl = installed("openssl");
    // Skipping in SetUp means the test body does not run, so nothing below meets an empty program
    // path or port 0.
    if (socat.empty() || openssl.empty())
      GTEST_SKIP() << "socat or openssl is not installed (tools/setup.sh installs them)";
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // One port serves the whole test. The remembered entry is keyed by host and port, so a server
    // restarted elsewhere would look like a new host and never meet the earlier entry.
    port = freePort();
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("SSL_CERT_FILE");
  }

  // A new self-signed certificate; its SHA-256 fingerprint as the modem shows it.
  std::string makeCertificate() {
    std::string output;
    EXPECT_EQ(runCommand(openssl +
                         " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                         "-nodes -days 2 -subj /CN=orvane.test -keyout " +
                         (folder / "key.pem") + " -out " + (folder / "cert.pem")),
              0);
    EXPECT_EQ(runCommand(openssl + " x509 -noout -fingerprint -sha256 -in " + (folder / "cert.pem"),
                         &output),
              0);
    // The fingerprint follows the equals sign: 32 bytes as two hex digits each, with 31 colons
    // between them, make 64 + 31 = 95 characters.
    return output.substr(output.find('=') + 1, 95);
  }

  // A certificate for `name` (a subjectAltName: "IP:127.0.0.1") signed by an
  // authority of the test's own, which SSL_CERT_FILE makes the system's.
  void makeSignedCertificate(const std::string& name) {
    // This is a path prefix, not a folder: the authority's key and certificate become ca.key and
    // ca.pem beside the server's own files.
    const std::string ca = folder / "ca";
    ASSERT_EQ(runCommand(openssl +
                         " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                         "-nodes -days 2 -subj '/CN=Orvane Test Authority' "
                         "-addext basicConstraints=critical,CA:TRUE "
                         "-addext keyUsage=critical,keyCertSign -keyout " +
                         ca + ".key -out " + ca + ".pem"),
              0);
    // The server's key comes with a signing request instead of a certificate; the authority signs
    // that request in the last step.
    ASSERT_EQ(runCommand(openssl +
                         " req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                         "-subj /CN=orvane.test -keyout " +
                         (folder / "key.pem") + " -out " + (folder / "cert.csr")),
              0);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before openssl reads it.
    std::ofstream(folder / "extensions") << "subjectAltName=" << name << "\n";
    ASSERT_EQ(runCommand(openssl + " x509 -req -days 2 -in " + (folder / "cert.csr") + " -CA " +
                         ca + ".pem -CAkey " + ca + ".key -CAcreateserial -extfile " +
                         (folder / "extensions") + " -out " + (folder / "cert.pem")),
              0);
    ::setenv("SSL_CERT_FILE", (ca + ".pem").c_str(), 1);
  }

  // socat on `port` with the certificate, in front of a new telnet BBS.
  void serve() {
    // The old socat has to be gone before a new one binds the same port. Its destructor waits for
    // the process to end, and it goes before the BBS it forwards to is replaced.
    tls.reset();
    // A TestBbs takes a single call, so each server start needs a new one, which also starts with
    // empty records.
    bbs = std::make_unique<TestBbs>();
    // With fork, socat handles each connection in a child and keeps listening, so the probe by
    // listening() does not use up the server. The probe also ends before any TLS handshake, so it
    // does not take the BBS's one call.
    tls = std::make_unique<ServerProgram>(std::vector<std::string>{
        socat,
        "OPENSSL-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork,verify=0,cert=" +
            (folder / "cert.pem") + ",key=" + (folder / "key.pem"),
        "TCP:127.0.0.1:" + std::to_string(bbs->port())});
    ASSERT_TRUE(listening(port));
    // An accepted connection alone could come from another program holding the port. In that case
    // this socat would have failed to bind and ended, which running() shows.
    ASSERT_TRUE(tls->running());
  }

  void dial(ModemTerminal& terminal, const std::string& host = "127.0.0.1") {
    // Turning command echo off keeps the dial line out of the terminal's output, so a test can
    // demand that nothing at all precedes CONNECT.
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT telnets://" + host + ":" + std::to_string(port) + "\r");
  }

  // The result is empty both when the file was never created and when it holds nothing, so an
  // empty string means no certificate is remembered.
  std::string pins() {
    std::ifstream in(folder / "config/orvane/known_certificates");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Members are destroyed in reverse order: socat stops first, then the BBS, and the folder with
  // the key and certificate goes last.
  TempFolder folder;
  std::string socat, openssl;
  int port = 0;
  std::unique_ptr<TestBbs> bbs;
  std::unique_ptr<ServerProgram> tls;
};

TEST_F(TelnetsCall, AskedOnceRememberedAndAnotherCertificateRefused) {
  const std::string fingerprint = makeCertificate();
  ASSERT_EQ(fingerprint.size(), 95u) << fingerprint;
  serve();
  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect(kQuestion));
    EXPECT_NE(terminal.before().find("The certificate of 127.0.0.1:" + std::to_string(port) +
                                     " is not trusted"),
              std::string::npos)
        << terminal.before();
    EXPECT_NE(terminal.before().find("SHA-256 fingerprint " + fingerprint + "\r\n"),
              std::string::npos)
        << terminal.before();
    // An answer that is neither yes nor no repeats the prompt and keeps the call. The answers are
    // echoed here although ATE0 turned off the echo of commands.
    terminal.type("maybe\r");
    ASSERT_TRUE(terminal.expect("maybe\r\nPlease type yes or no: "));
    terminal.type("yes\r");
    ASSERT_TRUE(terminal.expect("yes\r\n\r\nCONNECT 2400\r\n"));
    ASSERT_TRUE(terminal.expect("Welcome to the Test BBS"));
    terminal.type("hello");
    EXPECT_TRUE(bbs->waitForData("hello", 5));
    // The terminal type and window size arrive through option negotiation on the BBS's own thread,
    // so the test waits for them instead of reading them once.
    EXPECT_TRUE(bbs->waitUntil([&] { return bbs->terminalType() == "ANSI"; }, 5));
    EXPECT_TRUE(bbs->waitUntil([&] { return bbs->windowColumns() == 80; }, 5));
    ASSERT_TRUE(terminal.expect("hello"));  // the BBS's echo
    // A break is the telnet BREAK inside TLS.
    EXPECT_TRUE(Modem::sendBreak(terminal.fd()));
    EXPECT_TRUE(bbs->waitUntil([&] { return bbs->breaks() == 1; }, 5));
  }
  // The whole file is compared, so one yes must leave exactly one line: host, port and
  // fingerprint.
  EXPECT_EQ(pins(), "127.0.0.1:" + std::to_string(port) + " " + fingerprint + "\n");

  // The certificate files are unchanged, so only the remembered entry can make this call differ
  // from the first.
  serve();
  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n"));
    // Nothing before CONNECT proves that no question or warning was shown.
    EXPECT_EQ(terminal.before(), "");
    ASSERT_TRUE(terminal.expect("Welcome to the Test BBS"));
  }

  const std::string other = makeCertificate();
  serve();
  {
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect(kNoCarrier));
    EXPECT_NE(terminal.before().find("telnets: WARNING: the certificate of 127.0.0.1:" +
                                     std::to_string(port) + " has CHANGED"),
              std::string::npos)
        << terminal.before();
    EXPECT_NE(terminal.before().find(other), std::string::npos);
    // socat reaches the BBS once its side of TLS is done; the modem sends nothing.
    EXPECT_EQ(bbs->terminalType(), "");
    EXPECT_EQ(bbs->received(), "");
  }
  // The refused certificate neither replaced the remembered one nor was added beside it.
  EXPECT_EQ(pins(), "127.0.0.1:" + std::to_string(port) + " " + fingerprint + "\n");
}

TEST_F(TelnetsCall, ACertificateAnAuthorityVouchesForIsTakenForItsNameOnly) {
  for (const char* name : {"IP:127.0.0.1", "DNS:localhost"}) {
    SCOPED_TRACE(name);
    makeSignedCertificate(name);
    serve();
    ModemTerminal terminal;
    // The dialled host has to match the kind of name in the certificate: the address for an IP
    // entry, localhost for a DNS entry.
    dial(terminal, std::string(name).starts_with("IP") ? "127.0.0.1" : "localhost");
    ASSERT_TRUE(terminal.expect("\r\nCONNECT 2400\r\n", 10));
    EXPECT_EQ(terminal.before(), "");
    ASSERT_TRUE(terminal.expect("Welcome to the Test BBS"));
  }
  // Trust that comes from an authority leaves no entry behind; only a yes to the question does.
  EXPECT_EQ(pins(), "");

  // The authority is still accepted here, but the name does not cover 127.0.0.1. With nothing
  // remembered for this port, the modem asks instead of refusing.
  makeSignedCertificate("DNS:bbs.example.org");
  serve();
  ModemTerminal terminal;
  dial(terminal);
  ASSERT_TRUE(terminal.expect(kQuestion));
  EXPECT_NE(terminal.before().find("is not trusted: IP address mismatch."), std::string::npos)
      << terminal.before();
}

TEST_F(TelnetsCall, NoEscOrAnEmptyAnswerGivesTheCallUpUnremembered) {
  makeCertificate();
  // Escape is sent without a carriage return, so it must act on its own. All three calls meet the
  // same certificate, so an answer wrongly remembered would keep the next round from reaching the
  // question.
  for (const char* answer : {"no\r", "\x1b", "\r"}) {
    SCOPED_TRACE(answer);
    serve();
    ModemTerminal terminal;
    dial(terminal);
    ASSERT_TRUE(terminal.expect(kQuestion));
    terminal.type(answer);
    ASSERT_TRUE(terminal.expect(kNoCarrier));
    // An empty terminal type shows that no telnet negotiation from the modem got through before
    // the call was given up.
    EXPECT_EQ(bbs->terminalType(), "");
  }
  EXPECT_EQ(pins(), "");
}

TEST_F(TelnetsCall, AServerThatSpeaksNoTlsGivesNoCarrier) {
  struct Case {
    const char* name;
    std::string reply;
  };
  // The last reply is built with an explicit length because it ends in a zero byte, which would
  // cut off a string made from the plain literal.
  const Case cases[] = {
      {"garbage", "220 Welcome to the FTP server\r\n"},
      {"closed", ""},
      {"a TLS record header, then nothing", std::string("\x16\x03\x03\x40\x00", 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler uses the case by reference. The server is local to the round, so it is gone
    // before the loop moves on.
    OneCallServer server([&](int fd) {
      OneCallServer::read(fd, 1);
      OneCallServer::write(fd, c.reply);
    });
    ModemTerminal terminal;
    terminal.type("ATE0\r");
    ASSERT_TRUE(terminal.expect("OK\r\n"));
    terminal.type("ATDT telnets://127.0.0.1:" + std::to_string(server.port()) + "\r");
    ASSERT_TRUE(terminal.expect(kNoCarrier));
    EXPECT_NE(terminal.before().find("\r\ntelnets: the TLS handshake failed"), std::string::npos)
        << terminal.before();
  }
}

}  // namespace
