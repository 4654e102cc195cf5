// The kinds of link a call can be. A new kind is a line here and a file of
// its own with the procedures the line names (see link.h).
#include "modem/link.h"
#include "modem/tcp_link.h"
#include "modem/telnet_link.h"

namespace Modem {
namespace {

// clang-format off
const LinkKind kLinkKinds[] = {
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

}  // namespace

std::span<const LinkKind> linkKinds() { return kLinkKinds; }

}  // namespace Modem
