/*
 * Runs a telnet call inside TLS, with OpenSSL between the socket and the telnet codec. After
 * startTelnetsLink, advanceTelnets has to be called until it reports Up or Failed; while the user
 * is being asked about a certificate it reports Connecting, and answerTelnets settles the matter.
 * Received bytes are decrypted, then decoded as telnet; replies and typed data gather as plain
 * telnet bytes in link.toNetwork, and flushTelnets encrypts and writes them. The OpenSSL error
 * queue is cleared before each handshake, read or write, because SSL_get_error also looks at what
 * is left in it.
 */
#include "modem/telnets_link.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "modem/certificate_pins.h"
#include "modem/dial_string.h"
#include "modem/telnet_link.h"

namespace Modem {
namespace {

// Handshake passes to Asking only when an unknown certificate fails the check, otherwise straight
// to Up or Failed. Up and Failed are final.
enum class Stage { Handshake, Asking, Up, Failed };

// Owns both OpenSSL objects. The TelnetLink member cannot be copied, so neither can this struct,
// and the two are freed once.
struct TelnetsLink {
  ~TelnetsLink() {
    if (ssl) SSL_free(ssl);
    if (context) SSL_CTX_free(context);
  }
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  Stage stage = Stage::Handshake;
  std::string host;
  int port = 0;
  TerminalFacts terminal;
  std::string fingerprint;  // of the certificate being asked about
  std::string why;          // of a failure, one line
  Text say;                 // for the terminal at the next step
  TelnetLink telnet;
};

// The cast holds because startTelnetsLink put a TelnetsLink into link.state; another kind of link
// must not be passed here.
TelnetsLink& telnetsOf(Link& link) { return *static_cast<TelnetsLink*>(link.state.get()); }

bool ipAddress(const std::string& host) {
  // Sixteen bytes hold an IPv6 address, the longer of the two forms.
  unsigned char address[16];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// Gives upper-case hex pairs joined by colons, 95 characters for the 32 bytes, or an empty string
// on failure. Pins are compared as text, so a change of this format would make remembered
// certificates look changed.
std::string sha256Of(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return "";
  std::string hex;
  // Two digits, a colon and the terminating NUL.
  char pair[4];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i + 1 < length ? "%02X:" : "%02X", digest[i]);
    hex += pair;
  }
  return hex;
}

// An IPv6 host is bracketed to keep its colons apart from the port's: "::1" and 992 give
// "[::1]:992".
std::string place(const TelnetsLink& tls) {
  const std::string host =
      tls.host.find(':') != std::string::npos ? "[" + tls.host + "]" : tls.host;
  return host + ":" + std::to_string(tls.port);
}

// Only records the failure; advanceTelnets prints the reason at its next look at the stage.
void fail(TelnetsLink& tls, const std::string& why) {
  tls.stage = Stage::Failed;
  tls.why = why;
}

// Telnet starts only here, so none of its offers are queued before the certificate is settled.
// They must be moved to link.toNetwork, the one buffer flushTelnets writes from.
void goUp(TelnetsLink& tls, Link& link) {
  tls.stage = Stage::Up;
  startTelnet(tls.telnet, tls.terminal);
  link.toNetwork += tls.telnet.toNetwork;
  tls.telnet.toNetwork.clear();
}

// The handshake is done: the certificate decides.
void checkCertificate(TelnetsLink& tls, Link& link, Text& toTerminal) {
  X509* certificate = SSL_get1_peer_certificate(tls.ssl);
  if (!certificate) return fail(tls, "the server shows no certificate");
  const std::string fingerprint = sha256Of(certificate);
  // SSL_get1_peer_certificate gave us a reference of our own; it is released here, ahead of the
  // several returns below.
  X509_free(certificate);
  const long verdict = SSL_get_verify_result(tls.ssl);
  // The pins are consulted only for a certificate that failed the check.
  if (verdict == X509_V_OK) return goUp(tls, link);
  if (fingerprint.empty()) return fail(tls, "the certificate cannot be read");
  const auto pinned = pinnedCertificate(certificatePinsFile(), tls.host, tls.port);
  if (pinned && *pinned == fingerprint) return goUp(tls, link);
  if (pinned) {
    return fail(tls, "WARNING: the certificate of " + place(tls) +
                         " has CHANGED since it was accepted; refused. Its SHA-256 "
                         "fingerprint is now " +
                         fingerprint);
  }
  // Kept for answerTelnets, which pins exactly the fingerprint the user was shown.
  tls.fingerprint = fingerprint;
  tls.stage = Stage::Asking;
  toTerminal += "\r\nThe certificate of " + place(tls) +
                " is not trusted: " + X509_verify_cert_error_string(verdict) +
                ".\r\nSHA-256 fingerprint " + fingerprint + "\r\n" + kRememberQuestion;
  link.question = Question{.open = true, .secret = false};
}

std::string tlsFailure() {
  // Takes the earliest queued error, and the rest are dropped. The queue can be empty, for
  // instance when the connection just closes, hence the general wording.
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  if (error == 0) return "the TLS handshake failed";
  char text[256];
  ERR_error_string_n(error, text, sizeof text);
  return std::string("the TLS handshake failed (") + text + ")";
}

}  // namespace

void startTelnetsLink(Link& link, const DialTarget& target, const TerminalFacts& terminal) {
  auto tls = std::make_shared<TelnetsLink>();
  // Stored before anything can fail, so that advanceTelnets finds the Failed stage and its reason,
  // and does not try a handshake without an SSL object.
  link.state = tls;
  tls->host = target.host;
  tls->port = target.port;
  tls->terminal = terminal;
  ERR_clear_error();
  tls->context = SSL_CTX_new(TLS_client_method());
  if (!tls->context) return fail(*tls, "TLS cannot be set up");
  SSL_CTX_set_min_proto_version(tls->context, TLS1_2_VERSION);
  SSL_CTX_set_default_verify_paths(tls->context);
  // The verdict is read after the handshake, so that an untrusted
  // certificate can be shown and asked about rather than only refused.
  SSL_CTX_set_verify(tls->context, SSL_VERIFY_NONE, nullptr);
  tls->ssl = SSL_new(tls->context);
  if (!tls->ssl) return fail(*tls, "TLS cannot be set up");
  // Bytes may be appended to link.toNetwork between a blocked SSL_write and its retry, which can
  // move the string's storage; by default OpenSSL refuses a retry from another address. Partial
  // writes let flushTelnets drop what has gone out record by record.
  SSL_set_mode(tls->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_set_fd(tls->ssl, link.socket);
  // An address is matched against the certificate's IP entries, and the server name extension does
  // not allow address literals, so only a name is sent and checked as a host name.
  if (ipAddress(target.host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls->ssl), target.host.c_str());
  } else {
    SSL_set_tlsext_host_name(tls->ssl, target.host.c_str());
    SSL_set1_host(tls->ssl, target.host.c_str());
  }
  SSL_set_connect_state(tls->ssl);
}

LinkStep advanceTelnets(Link& link, Text& toTerminal) {
  TelnetsLink& tls = telnetsOf(link);
  toTerminal += tls.say;
  tls.say.clear();
  // The stage may change in here, and the switch below already sees the new one: a certificate
  // that passes is reported Up in the same call.
  if (tls.stage == Stage::Handshake) {
    ERR_clear_error();
    const int done = SSL_do_handshake(tls.ssl);
    if (done == 1) {
      checkCertificate(tls, link, toTerminal);
    } else {
      const int error = SSL_get_error(tls.ssl, done);
      // Wanting to read or write only means the socket is not ready; the handshake goes on at the
      // next call.
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) fail(tls, tlsFailure());
    }
  }
  switch (tls.stage) {
    case Stage::Up:
      // Bytes OpenSSL has already decrypted no longer make the socket readable, so the link has to
      // say that it still holds some.
      link.holding = SSL_pending(tls.ssl) > 0;
      return LinkStep::Up;
    case Stage::Failed:
      toTerminal += "\r\ntelnets: " + tls.why + "\r\n";
      return LinkStep::Failed;
    default:
      return LinkStep::Connecting;
  }
}

void answerTelnets(Link& link, Text& typed) {
  TelnetsLink& tls = telnetsOf(link);
  const YesNo said = yesOrNo(typed);
  // The line is wiped whatever it said, even when no question is pending.
  wipe(typed);
  if (tls.stage != Stage::Asking) return;
  switch (said) {
    case YesNo::Yes:
      // Pinned before going up: if the pin cannot be stored, the call fails although the user said
      // yes.
      if (!pinCertificate(certificatePinsFile(), tls.host, tls.port, tls.fingerprint))
        return fail(tls, "the certificate cannot be remembered in " + certificatePinsFile());
      goUp(tls, link);
      break;
    case YesNo::No:
      fail(tls, "the certificate was not accepted");
      break;
    case YesNo::Unclear:
      // Printed by the next advanceTelnets; the stage stays Asking and the question is opened
      // again.
      tls.say = "Please type yes or no: ";
      link.question = Question{.open = true, .secret = false};
      break;
  }
}

Received receiveTelnets(Link& link, size_t most, Text& toTerminal) {
  TelnetsLink& tls = telnetsOf(link);
  char buffer[kLinkChunk];
  Received received;
  ERR_clear_error();
  const int n = SSL_read(tls.ssl, buffer, static_cast<int>(std::min(most, sizeof buffer)));
  if (n > 0) {
    // Counts decrypted telnet bytes, so it can be above zero while nothing reaches the terminal,
    // as when they are all negotiation.
    received.bytes = static_cast<size_t>(n);
    telnetReceive(tls.telnet, buffer, received.bytes);
    link.toNetwork += tls.telnet.toNetwork;
    tls.telnet.toNetwork.clear();
    toTerminal += tls.telnet.toTerminal;
    tls.telnet.toTerminal.clear();
  } else {
    const int error = SSL_get_error(tls.ssl, n);
    // Any other result ends the call, an orderly close by the server included.
    received.ended = error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
  }
  link.holding = !received.ended && SSL_pending(tls.ssl) > 0;
  return received;
}

void sendTelnets(Link& link, const char* data, size_t length) {
  TelnetsLink& tls = telnetsOf(link);
  telnetSend(tls.telnet, data, length);
  link.toNetwork += tls.telnet.toNetwork;
  tls.telnet.toNetwork.clear();
}

// Blocked leaves the unsent bytes at the front of link.toNetwork. The retry must offer the same
// bytes again, so until then the string may only grow at its end.
Io flushTelnets(Link& link) {
  TelnetsLink& tls = telnetsOf(link);
  while (!link.toNetwork.empty()) {
    ERR_clear_error();
    // 1 << 14 is 16384 bytes, the most one TLS record carries.
    const int n = SSL_write(tls.ssl, link.toNetwork.data(),
                            static_cast<int>(std::min<size_t>(link.toNetwork.size(), 1 << 14)));
    if (n > 0) {
      link.toNetwork.erase(0, static_cast<size_t>(n));
      continue;
    }
    const int error = SSL_get_error(tls.ssl, n);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return Io::Blocked;
    return Io::Failed;
  }
  return Io::Ok;
}

bool sendTelnetsBreak(Link& link) {
  TelnetsLink& tls = telnetsOf(link);
  telnetBreak(tls.telnet);
  link.toNetwork += tls.telnet.toNetwork;
  tls.telnet.toNetwork.clear();
  return true;
}

void endTelnetsLink(Link& link) {
  if (!link.state) return;
  TelnetsLink& tls = telnetsOf(link);
  // A close_notify when the call is up; it is not waited for.
  if (tls.ssl && tls.stage == Stage::Up) {
    SSL_shutdown(tls.ssl);
    ERR_clear_error();
  }
  // The SSL objects stay until the state itself is destroyed. ~TelnetLink calls endTelnet again,
  // which then finds a null pointer.
  endTelnet(tls.telnet);
}

}  // namespace Modem
