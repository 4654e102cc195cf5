// The kinds of link a call can be. A new kind is a line here and a file of
// its own with the procedures the line names (see link.h).
#include "modem/link.h"
#include "modem/tcp_link.h"
#include "modem/telnet_link.h"

namespace Modem {
namespace {

// clang-format off
constexpr LinkKind kLinkKinds[] = {
    {.name = "telnet", .dialPrefix = "", .defaultPort = 23,
     .usage = "telnet: ATDT host[:port]",
     .start = startTelnetLink, .advance = upAtOnce, .receive = receiveTelnet,
     .send = sendTelnet, .flush = flushToSocket, .sendBreak = sendTelnetBreak,
     .end = endTelnetLink},
    {.name = "tcp", .dialPrefix = "=", .defaultPort = 23,
     .usage = "plain TCP: ATDT=host:port",
     .start = startTcpLink, .advance = upAtOnce, .receive = receiveTcp,
     .send = sendTcp, .flush = flushToSocket, .sendBreak = sendTcpBreak,
     .end = endTcpLink},
};
// clang-format on

// Every line names all its procedures, and no two kinds share a prefix (the
// longest prefix that starts a dial string picks its kind).
consteval bool wellFormed() {
  for (const LinkKind& kind : kLinkKinds) {
    if (!kind.start || !kind.advance || !kind.receive || !kind.send || !kind.flush ||
        !kind.sendBreak || !kind.end || kind.defaultPort < 1 || kind.defaultPort > 65535)
      return false;
    for (const LinkKind& other : kLinkKinds)
      if (&other != &kind && std::string_view(other.dialPrefix) == kind.dialPrefix) return false;
  }
  return std::string_view(kLinkKinds[0].dialPrefix).empty();
}
static_assert(wellFormed(), "a link kind lacks a procedure or shares its prefix");

}  // namespace

std::span<const LinkKind> linkKinds() { return kLinkKinds; }

}  // namespace Modem
