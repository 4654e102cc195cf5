// Plain TCP: the bytes of a call pass as they are, both ways. Nothing is
// said about the terminal and there is no break.
#pragma once
#include "modem/link.h"

namespace Modem {

void startTcpLink(Link& link, const DialTarget& target, const TerminalFacts& terminal);
Received receiveTcp(Link& link, size_t most, Text& toTerminal);
void sendTcp(Link& link, const char* data, size_t length);
bool sendTcpBreak(Link& link);
void endTcpLink(Link& link);

}  // namespace Modem
