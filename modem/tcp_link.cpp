/*
 * Raw bytes both ways with no protocol of its own: one bounded socket read goes straight to the
 * terminal, and what is sent waits in link.toNetwork.
 */
#include "modem/tcp_link.h"

#include <algorithm>

namespace Modem {

void startTcpLink(Link&, const DialTarget&, const TerminalFacts&) {}

Received receiveTcp(Link& link, size_t most, Text& toTerminal) {
  char buffer[kLinkChunk];
  const Received received = readSocket(link.socket, buffer, std::min(most, sizeof buffer));
  toTerminal.append(buffer, received.bytes);
  return received;
}

void sendTcp(Link& link, const char* data, size_t length) { link.toNetwork.append(data, length); }

bool sendTcpBreak(Link&) { return false; }

void endTcpLink(Link&) {}

}  // namespace Modem
