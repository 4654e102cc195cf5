// rlogin (RFC 1282): the client opens with NUL, its local user, NUL, the
// remote user, NUL, "terminal/speed", NUL; the server answers with one NUL
// (or with byte 1 and a line saying why it refuses), and from then on the
// stream is raw bytes both ways. The server's urgent byte 0x80 asks for the
// window size, which the client sends as FF FF "ss" and rows, columns and
// two pixel sizes of 16 bits each, high byte first.
//
// Rlogin is the protocol on its own, for bytes as they arrive; the rlogin
// kind of link (the procedures at the end) runs it on the call's connection,
// where the urgent byte stands in the stream at the socket's urgent mark.
#pragma once
#include <cstddef>
#include <string>

#include "modem/link.h"
#include "runtime/text.h"

namespace Modem {

// The longest line a refusing server is heard out for.
constexpr size_t kLongestRloginRefusal = 512;

struct Rlogin {
  enum class Stage {
    Waiting,   // for the server's NUL
    Refusing,  // the server sent byte 1: its reason follows, up to a line end
    Data,      // raw bytes
    Failed,    // refused or not an rlogin server: `refusal` says why
  };
  Stage stage = Stage::Waiting;
  TerminalFacts terminal;
  Text refusal;
  Text toTerminal;  // data from the server
  Text toNetwork;   // replies for the server (the window size)
};

// What the client opens with. Users that are "" are the login name.
Text rloginGreeting(const std::string& localUser, const std::string& remoteUser,
                    const TerminalFacts& terminal);

void startRlogin(Rlogin& rlogin, const TerminalFacts& terminal);
// Bytes from the server, none of them urgent.
void rloginReceive(Rlogin& rlogin, const char* data, size_t length);
// The byte the server sent as urgent data: a control byte, acted on once the
// handshake is over (before it, it is data the server should not have sent).
void rloginUrgent(Rlogin& rlogin, unsigned char control);

// The rlogin kind of link (link_kinds.cpp).
void startRloginLink(Link& link, const DialTarget& target, const TerminalFacts& terminal);
LinkStep advanceRlogin(Link& link, Text& toTerminal);
Received receiveRlogin(Link& link, size_t most, Text& toTerminal);
void sendRlogin(Link& link, const char* data, size_t length);
bool sendRloginBreak(Link& link);
void endRloginLink(Link& link);

}  // namespace Modem
