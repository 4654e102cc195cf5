// ssh through libssh, non-blocking on the call's connection. The user, host
// and port are the address's, with ~/.ssh/config's Host entries (HostName,
// Port, User, IdentityFile) for what it leaves out; "~" is the account's home
// folder (account.h). The host key is checked against ~/.ssh/known_hosts: an
// unknown one is shown (type and SHA256 fingerprint) and accepted only when
// the user says yes, which records it; a changed one is refused. Then the
// login (ssh_login.h), a pty of the terminal's type and size, and the shell.
#pragma once
#include "modem/link.h"

namespace Modem {

void routeSsh(DialTarget& target);
void startSshLink(Link& link, const DialTarget& target, const TerminalFacts& terminal);
LinkStep advanceSsh(Link& link, Text& toTerminal);
void answerSsh(Link& link, Text& typed);
Received receiveSsh(Link& link, size_t most, Text& toTerminal);
void sendSsh(Link& link, const char* data, size_t length);
Io flushSsh(Link& link);
bool sendSshBreak(Link& link);
void endSshLink(Link& link);

}  // namespace Modem
