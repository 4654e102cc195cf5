#include "modem/telnet_link.h"

#include <libtelnet.h>

#include <algorithm>

namespace Modem {
namespace {

// What the client agrees to: "us" is what we do, "him" what we let the
// server do. libtelnet refuses everything not listed.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},   {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT}, {-1, 0, 0},
};

// The subnegotiations the link takes part in. libtelnet acts on some others
// whether or not they were agreed (a COMPRESS2 one turns on inflating the rest
// of the stream), so those never reach it.
bool subnegotiationTaken(unsigned char option) {
  return option == TELNET_TELOPT_TTYPE || option == TELNET_TELOPT_NAWS;
}

void sendWindowSize(const TelnetLink& link) {
  const auto high = [](int n) { return static_cast<char>((n >> 8) & 0xFF); };
  const auto low = [](int n) { return static_cast<char>(n & 0xFF); };
  const int columns = link.terminal.columns;
  const int rows = link.terminal.rows;
  const char size[4] = {high(columns), low(columns), high(rows), low(rows)};
  telnet_subnegotiation(link.telnet, TELNET_TELOPT_NAWS, size, sizeof size);
}

void takeData(TelnetLink& link, const char* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    // Outside binary mode a bare CR travels as CR NUL.
    if (!link.serverBinary && link.afterCr && c == 0) {
      link.afterCr = false;
      continue;
    }
    link.afterCr = c == '\r';
    link.toTerminal += c;
  }
}

void onEvent(telnet_t* telnet, telnet_event_t* event, void* userData) {
  TelnetLink& link = *static_cast<TelnetLink*>(userData);
  if (link.muted) return;
  switch (event->type) {
    case TELNET_EV_DATA:
      takeData(link, event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      link.toNetwork.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.serverBinary = true;
      break;
    case TELNET_EV_WONT:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.serverBinary = false;
      break;
    case TELNET_EV_DO:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.clientBinary = true;
      if (event->neg.telopt == TELNET_TELOPT_NAWS) sendWindowSize(link);
      break;
    case TELNET_EV_DONT:
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.clientBinary = false;
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet, link.terminal.type);
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      // A malformed stream: libtelnet drops the bad part and goes on, and so
      // does the call. The one fault after which libtelnet would pass protocol
      // bytes on as data, a subnegotiation too long for its buffer, never
      // reaches it (see telnetReceive).
      break;
    default:
      break;
  }
}

}  // namespace

TelnetLink::~TelnetLink() { endTelnet(*this); }

void startTelnet(TelnetLink& link, const TerminalFacts& terminal) {
  endTelnet(link);
  link.terminal = terminal;
  link.toTerminal.clear();
  link.toNetwork.clear();
  link.serverBinary = false;
  link.clientBinary = false;
  link.afterCr = false;
  link.scan = TelnetScan::Data;
  link.subnegotiationLength = 0;
  link.subnegotiationRefused = false;
  link.telnet = telnet_init(kOptions, onEvent, 0, &link);
  if (!link.telnet) return;
  telnet_negotiate(link.telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(link.telnet, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(link.telnet, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(link.telnet, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(link.telnet, TELNET_WILL, TELNET_TELOPT_TTYPE);
  telnet_negotiate(link.telnet, TELNET_WILL, TELNET_TELOPT_NAWS);
}

void endTelnet(TelnetLink& link) {
  if (link.telnet) telnet_free(link.telnet);
  link.telnet = nullptr;
}

void telnetReceive(TelnetLink& link, const char* data, size_t length) {
  if (!link.telnet) return;
  size_t start = 0;  // the first byte not yet handed to libtelnet
  auto handOn = [&](size_t end) {
    if (end > start) telnet_recv(link.telnet, data + start, end - start);
    start = end;
  };
  auto dropping = [&] {
    return link.subnegotiationRefused || link.subnegotiationLength > kLongestSubnegotiation;
  };
  // Ends the subnegotiation libtelnet holds, which was cut or refused, without
  // handing it on.
  auto endDropped = [&] {
    static const char kEnd[] = {static_cast<char>(TELNET_IAC), static_cast<char>(TELNET_SE)};
    link.muted = true;
    telnet_recv(link.telnet, kEnd, sizeof kEnd);
    link.muted = false;
  };
  // What follows an IAC outside a subnegotiation.
  auto afterIac = [&](unsigned char byte) {
    if (byte == TELNET_SB) return TelnetScan::SbOption;
    if (byte >= TELNET_WILL && byte <= TELNET_DONT) return TelnetScan::Option;
    return TelnetScan::Data;
  };
  // One data byte of a subnegotiation (or an escaped IAC) ends at `i`. The one
  // that makes it too long is still handed on; libtelnet gets nothing after.
  auto subnegotiationByte = [&](size_t i) {
    const bool wasDropping = dropping();
    ++link.subnegotiationLength;
    if (wasDropping) {
      start = i + 1;
    } else if (dropping()) {
      handOn(i + 1);
    }
  };

  for (size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    switch (link.scan) {
      case TelnetScan::Data:
        if (byte == TELNET_IAC) link.scan = TelnetScan::Iac;
        break;
      case TelnetScan::Iac:
        link.scan = afterIac(byte);
        break;
      case TelnetScan::Option:
        link.scan = TelnetScan::Data;
        break;
      case TelnetScan::SbOption:
        link.subnegotiationLength = 0;
        link.subnegotiationRefused = !subnegotiationTaken(byte);
        if (link.subnegotiationRefused) {
          // libtelnet already has IAC SB; it gets an option it does nothing
          // with instead, and later an empty end.
          static const char kInert = static_cast<char>(TELNET_TELOPT_BINARY);
          handOn(i);
          telnet_recv(link.telnet, &kInert, 1);
          start = i + 1;
        }
        link.scan = TelnetScan::SbData;
        break;
      case TelnetScan::SbData:
        if (byte == TELNET_IAC) {
          if (dropping()) start = i + 1;
          link.scan = TelnetScan::SbIac;
        } else {
          subnegotiationByte(i);
        }
        break;
      case TelnetScan::SbIac:
        if (byte == TELNET_IAC) {
          subnegotiationByte(i);
          link.scan = TelnetScan::SbData;
          break;
        }
        // IAC SE ends it; any other command ends it too and then acts.
        if (dropping()) {
          endDropped();
          link.subnegotiationLength = 0;
          link.subnegotiationRefused = false;
          if (byte == TELNET_SE) {
            start = i + 1;
          } else {
            static const char kIac = static_cast<char>(TELNET_IAC);
            telnet_recv(link.telnet, &kIac, 1);
            start = i;
          }
        }
        link.scan = byte == TELNET_SE ? TelnetScan::Data : afterIac(byte);
        break;
    }
  }
  if (!dropping()) handOn(length);
}

void telnetSend(TelnetLink& link, const char* data, size_t length) {
  if (!link.telnet) return;
  if (link.clientBinary) {
    telnet_send(link.telnet, data, length);
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (data[i] == '\r') {
      telnet_send(link.telnet, data + start, i + 1 - start);
      telnet_send(link.telnet, "", 1);
      start = i + 1;
    }
  }
  if (start < length) telnet_send(link.telnet, data + start, length - start);
}

void telnetBreak(TelnetLink& link) {
  if (link.telnet) telnet_iac(link.telnet, TELNET_BREAK);
}

namespace {

TelnetLink& telnetOf(Link& link) { return *static_cast<TelnetLink*>(link.state.get()); }

void takeReplies(TelnetLink& telnet, Link& link) {
  link.toNetwork += telnet.toNetwork;
  telnet.toNetwork.clear();
}

}  // namespace

void startTelnetLink(Link& link, const DialTarget&, const TerminalFacts& terminal) {
  auto telnet = std::make_shared<TelnetLink>();
  startTelnet(*telnet, terminal);
  takeReplies(*telnet, link);
  link.state = telnet;
}

Received receiveTelnet(Link& link, size_t most, Text& toTerminal) {
  char buffer[kLinkChunk];
  const Received received = readSocket(link.socket, buffer, std::min(most, sizeof buffer));
  if (received.bytes > 0) {
    TelnetLink& telnet = telnetOf(link);
    telnetReceive(telnet, buffer, received.bytes);
    takeReplies(telnet, link);
    toTerminal += telnet.toTerminal;
    telnet.toTerminal.clear();
  }
  return received;
}

void sendTelnet(Link& link, const char* data, size_t length) {
  TelnetLink& telnet = telnetOf(link);
  telnetSend(telnet, data, length);
  takeReplies(telnet, link);
}

bool sendTelnetBreak(Link& link) {
  TelnetLink& telnet = telnetOf(link);
  telnetBreak(telnet);
  takeReplies(telnet, link);
  return true;
}

void endTelnetLink(Link& link) {
  if (link.state) endTelnet(telnetOf(link));
}

}  // namespace Modem
