// What "ATD" dials: a host name or address with an optional port, after the
// prefix that picks the kind of link (link_kinds.cpp): none or "telnet://"
// for telnet, "=" for plain TCP with no telnet protocol on top, "ssh://",
// "rlogin://" and "telnets://" (telnet over TLS). ssh and rlogin addresses
// may name the users before an "@".
//   "bbs.example.org"          telnet, port 23
//   "bbs.example.org:2323"     telnet, port 2323
//   "[::1]:23", "::1"          IPv6 addresses
//   "=10.0.0.5:5000"           plain TCP
//   "ssh://me@host"            ssh as "me", port 22
//   "rlogin://me:guest@bbs"    rlogin, local user "me", remote user "guest"
//   "telnets://bbs"            telnet over TLS, port 992
#pragma once
#include <optional>
#include <string>

#include "modem/link.h"
#include "runtime/text.h"

namespace Modem {

constexpr size_t kLongestHostName = 253;
constexpr size_t kLongestUserName = 64;

struct DialTarget {
  std::string host;
  int port = defaultLinkKind()->defaultPort;
  const LinkKind* kind = defaultLinkKind();
  bool portGiven = false;  // the port was dialled, not the kind's own
  // The users the address names, "" where it names none (the login name is
  // meant): ssh's user or rlogin's local user, and rlogin's remote user.
  std::string user = {};
  std::string remoteUser = {};
};

// The dial string as typed after "D" (spaces already removed). A leading T
// or P (tone or pulse) is dropped first; without a port the kind's own is
// dialled. Nothing when it names no host, the port is not 1..65535, the host
// holds characters no host name or address has, or it names users its kind
// does not take.
std::optional<DialTarget> parseDialString(const Text& dialString);

// The port as typed when the dial string names a sound host but a port
// that is not 1..65535 ("bbs:0", "bbs:23x", "[::1]:", "bbs:99999"); nothing
// when parseDialString takes it or its host is what is wrong.
std::optional<Text> refusedPort(const Text& dialString);

// "host:port" after the kind's prefix and the users, as ATI shows the last
// number dialled.
Text describeTarget(const DialTarget& target);

}  // namespace Modem
