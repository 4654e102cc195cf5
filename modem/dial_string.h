// What "ATD" dials: a host name or address with an optional port, after the
// prefix that picks the kind of link (link_kinds.cpp): none for telnet, "="
// for plain TCP with no telnet protocol on top.
//   "bbs.example.org"        telnet, port 23
//   "bbs.example.org:2323"   telnet, port 2323
//   "[::1]:23", "::1"        IPv6 addresses
//   "=10.0.0.5:5000"         plain TCP
#pragma once
#include <optional>
#include <string>

#include "modem/link.h"
#include "runtime/text.h"

namespace Modem {

constexpr size_t kLongestHostName = 253;

struct DialTarget {
  std::string host;
  int port = defaultLinkKind()->defaultPort;
  const LinkKind* kind = defaultLinkKind();
};

// The dial string as typed after "D" (spaces already removed). A leading T
// or P (tone or pulse) is dropped first; without a port the kind's own is
// dialled. Nothing when it names no host, the
// port is not 1..65535, or the host holds characters no host name or
// address has.
std::optional<DialTarget> parseDialString(const Text& dialString);

// The port as typed when the dial string names a sound host but a port
// that is not 1..65535 ("bbs:0", "bbs:23x", "[::1]:", "bbs:99999"); nothing
// when parseDialString takes it or its host is what is wrong.
std::optional<Text> refusedPort(const Text& dialString);

// "host:port" after the kind's prefix, as ATI shows the last number dialled.
Text describeTarget(const DialTarget& target);

}  // namespace Modem
