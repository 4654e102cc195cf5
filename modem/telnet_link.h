// The telnet protocol on a call, through libtelnet: binary mode both ways,
// suppress-go-ahead, the server's echo, the terminal's type and window size
// ("ANSI", 80 x 25); every other option is refused. TelnetLink turns bytes
// from the server into data and replies, and data into bytes for the
// server; the telnet kind of link (the procedures at the end) runs it on the
// call's connection.
//
// libtelnet collects a subnegotiation in a buffer of bounded size and, when
// one outgrows it, hands the rest on as data. The link follows the stream's
// subnegotiations itself and cuts one that grows past kLongestSubnegotiation:
// its further bytes are dropped, and at its end it is discarded whole. A
// subnegotiation of an option the link refuses is discarded whole the same way.
#pragma once
#include <cstddef>

#include "modem/link.h"
#include "runtime/text.h"

struct telnet_t;

namespace Modem {

// Far longer than any subnegotiation of the options the link agrees to, and
// well inside what libtelnet can hold.
constexpr size_t kLongestSubnegotiation = 8192;

// Where the received stream stands, as far as subnegotiations go.
enum class TelnetScan { Data, Iac, Option, SbOption, SbData, SbIac };

// libtelnet keeps a pointer to the link: it stays where it was made.
struct TelnetLink {
  TelnetLink() = default;
  ~TelnetLink();
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  telnet_t* telnet = nullptr;
  TerminalFacts terminal;     // what the server is told when it asks
  Text toTerminal;            // data decoded from the server
  Text toNetwork;             // encoded data and protocol replies for the server
  bool serverBinary = false;  // the server sends in binary mode
  bool clientBinary = false;  // the server takes our binary data
  bool afterCr = false;       // the last data byte from the server was CR
  TelnetScan scan = TelnetScan::Data;
  size_t subnegotiationLength = 0;     // data bytes of the one being received
  bool subnegotiationRefused = false;  // ... which is of an option the link refuses
  bool muted = false;                  // libtelnet's events are being ignored
};

// Sets the link up and queues the client's own offers.
void startTelnet(TelnetLink& link, const TerminalFacts& terminal = {});
void endTelnet(TelnetLink& link);

// Bytes from the server; data lands in link.toTerminal, replies in
// link.toNetwork.
void telnetReceive(TelnetLink& link, const char* data, size_t length);
// Bytes from the terminal; encoded into link.toNetwork (0xFF doubled, CR as
// CR NUL while the server refuses our binary mode).
void telnetSend(TelnetLink& link, const char* data, size_t length);
// IAC BREAK into link.toNetwork.
void telnetBreak(TelnetLink& link);

// The telnet kind of link (link_kinds.cpp).
void startTelnetLink(Link& link, const DialTarget& target, const TerminalFacts& terminal);
Received receiveTelnet(Link& link, size_t most, Text& toTerminal);
void sendTelnet(Link& link, const char* data, size_t length);
bool sendTelnetBreak(Link& link);
void endTelnetLink(Link& link);

}  // namespace Modem
