// Telnet over TLS (OpenSSL): the certificate is checked against the system's
// authorities and the host name dialled. One that fails the check (self-signed,
// another name) is shown by its SHA-256 fingerprint and the user is asked
// once; accepted, it is remembered for the host and port (certificate_pins.h),
// and a later call that meets another certificate there is refused. Then the
// call is telnet exactly as the telnet kind has it (telnet_link.h), inside TLS.
#pragma once
#include "modem/link.h"

namespace Modem {

void startTelnetsLink(Link& link, const DialTarget& target, const TerminalFacts& terminal);
LinkStep advanceTelnets(Link& link, Text& toTerminal);
void answerTelnets(Link& link, Text& typed);
Received receiveTelnets(Link& link, size_t most, Text& toTerminal);
void sendTelnets(Link& link, const char* data, size_t length);
Io flushTelnets(Link& link);
bool sendTelnetsBreak(Link& link);
void endTelnetsLink(Link& link);

}  // namespace Modem
