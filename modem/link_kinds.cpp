// The kinds of link a call can be. A new kind is a line here and a file of
// its own with the procedures the line names (see link.h).
#include <iterator>

#include "modem/link.h"
#include "modem/rlogin_link.h"
#include "modem/ssh_link.h"
#include "modem/tcp_link.h"
#include "modem/telnet_link.h"
#include "modem/telnets_link.h"

namespace Modem {
namespace {

// clang-format off
constexpr LinkKind kLinkKinds[] = {
    {.name = "telnet", .dialPrefix = "", .defaultPort = 23,
     .usage = "telnet: ATDT host[:port]", .otherPrefix = "telnet://",
     .route = routeAsDialled, .start = startTelnetLink, .advance = upAtOnce,
     .answer = answerNothing, .receive = receiveTelnet, .send = sendTelnet,
     .flush = flushToSocket, .sendBreak = sendTelnetBreak, .end = endTelnetLink},
    {.name = "tcp", .dialPrefix = "=", .defaultPort = 23,
     .usage = "plain TCP: ATDT=host:port",
     .route = routeAsDialled, .start = startTcpLink, .advance = upAtOnce,
     .answer = answerNothing, .receive = receiveTcp, .send = sendTcp,
     .flush = flushToSocket, .sendBreak = sendTcpBreak, .end = endTcpLink},
    {.name = "ssh", .dialPrefix = "ssh://", .defaultPort = 22,
     .usage = "ssh: ATDT ssh://[user@]host[:port]", .userNames = 1,
     .route = routeSsh, .start = startSshLink, .advance = advanceSsh,
     .answer = answerSsh, .receive = receiveSsh, .send = sendSsh,
     .flush = flushSsh, .sendBreak = sendSshBreak, .end = endSshLink},
    {.name = "rlogin", .dialPrefix = "rlogin://", .defaultPort = 513,
     .usage = "rlogin: ATDT rlogin://[local-user[:remote-user]@]host[:port]",
     .userNames = 2,
     .route = routeAsDialled, .start = startRloginLink, .advance = advanceRlogin,
     .answer = answerNothing, .receive = receiveRlogin, .send = sendRlogin,
     .flush = flushToSocket, .sendBreak = sendRloginBreak, .end = endRloginLink},
    {.name = "telnets", .dialPrefix = "telnets://", .defaultPort = 992,
     .usage = "telnet over TLS: ATDT telnets://host[:port]",
     .route = routeAsDialled, .start = startTelnetsLink, .advance = advanceTelnets,
     .answer = answerTelnets, .receive = receiveTelnets, .send = sendTelnets,
     .flush = flushTelnets, .sendBreak = sendTelnetsBreak, .end = endTelnetsLink},
};
// clang-format on

// No two kinds share a prefix (the longest prefix that starts a dial string
// picks its kind), the first has none, no other prefix is empty but where it
// is not given, and every port is one a dial can use.
// That every line names all its procedures is the test's to check: GCC does
// not fold a procedure's address compared with null under UBSan.
consteval bool wellFormed() {
  const size_t kinds = std::size(kLinkKinds);
  for (size_t i = 0; i < kinds; ++i) {
    if (kLinkKinds[i].defaultPort < 1 || kLinkKinds[i].defaultPort > 65535) return false;
    for (size_t j = 0; j < kinds; ++j) {
      const std::string_view other = kLinkKinds[j].otherPrefix;
      if (j > i && std::string_view(kLinkKinds[i].dialPrefix) == kLinkKinds[j].dialPrefix)
        return false;
      if (!other.empty() && other == kLinkKinds[i].dialPrefix) return false;
      if (j > i && !other.empty() && other == kLinkKinds[i].otherPrefix) return false;
    }
  }
  return std::string_view(kLinkKinds[0].dialPrefix).empty();
}
static_assert(wellFormed(), "a link kind shares its prefix or has no port a dial can use");

}  // namespace

std::span<const LinkKind> linkKinds() { return kLinkKinds; }

}  // namespace Modem
