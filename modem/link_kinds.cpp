// The kinds of link a call can be. A new kind is a line here and a file of
// its own with the procedures the line names (see link.h).
#include <iterator>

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

// No two kinds share a prefix (the longest prefix that starts a dial string
// picks its kind), the first has none, and every port is one a dial can use.
// That every line names all its procedures is the test's to check: GCC does
// not fold a procedure's address compared with null under UBSan.
consteval bool wellFormed() {
  const size_t kinds = std::size(kLinkKinds);
  for (size_t i = 0; i < kinds; ++i) {
    if (kLinkKinds[i].defaultPort < 1 || kLinkKinds[i].defaultPort > 65535) return false;
    for (size_t j = i + 1; j < kinds; ++j)
      if (std::string_view(kLinkKinds[i].dialPrefix) == kLinkKinds[j].dialPrefix) return false;
  }
  return std::string_view(kLinkKinds[0].dialPrefix).empty();
}
static_assert(wellFormed(), "a link kind shares its prefix or has no port a dial can use");

}  // namespace

std::span<const LinkKind> linkKinds() { return kLinkKinds; }

}  // namespace Modem
