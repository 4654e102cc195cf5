/*
 * Carries a call over rlogin: the greeting is queued at the start, the server's first byte accepts
 * or refuses, and after that data passes through unchanged. The receiving procedures are a state
 * machine that never touches the socket; the link procedures below them read the connection, feed
 * the machine and move its two buffers on to the link and the terminal. Advancing must report the
 * link up before receiving is of use.
 */
#include "modem/rlogin_link.h"

#include <sys/socket.h>

#include <algorithm>

#include "modem/account.h"
#include "modem/dial_string.h"

namespace Modem {
namespace {

constexpr unsigned char kWindowRequest = 0x80;  // TIOCPKT_WINDOW

// Queues twelve bytes: the four-byte marker, then rows, columns and two unused pixel sizes, high
// byte first. A screen of 80 x 25 sends 00 19 00 50 and four zeros after the marker.
void sendWindowSize(Rlogin& rlogin) {
  auto put16 = [&](int n) {
    rlogin.toNetwork += static_cast<char>((n >> 8) & 0xFF);
    rlogin.toNetwork += static_cast<char>(n & 0xFF);
  };
  rlogin.toNetwork += "\xFF\xFFss";
  put16(rlogin.terminal.rows);
  put16(rlogin.terminal.columns);
  put16(0);
  put16(0);
}

Text lowerCased(const char* text) {
  Text lower = text;
  for (char& c : lower) c = lowerCase(c);
  return lower;
}

}  // namespace

Text rloginGreeting(const std::string& localUser, const std::string& remoteUser,
                    const TerminalFacts& terminal) {
  const std::string login = loginName();
  Text greeting(1, '\0');
  // The zero is added as a character because it ends the field on the wire; a string literal "\0"
  // would add nothing. With type ANSI at 2400 the last field is "ansi/2400" and its zero.
  greeting += (localUser.empty() ? login : localUser) + '\0';
  greeting += (remoteUser.empty() ? login : remoteUser) + '\0';
  greeting += lowerCased(terminal.type) + "/" + std::to_string(terminal.speed) + '\0';
  return greeting;
}

void startRlogin(Rlogin& rlogin, const TerminalFacts& terminal) {
  rlogin = Rlogin{};
  rlogin.terminal = terminal;
}

void rloginReceive(Rlogin& rlogin, const char* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    switch (rlogin.stage) {
      case Rlogin::Stage::Waiting:
        if (c == '\0') {
          rlogin.stage = Rlogin::Stage::Data;
        } else if (c == '\1') {
          rlogin.stage = Rlogin::Stage::Refusing;
        } else {
          rlogin.stage = Rlogin::Stage::Failed;
          rlogin.refusal = "not an rlogin server";
          return;
        }
        break;
      case Rlogin::Stage::Refusing:
        // The limit keeps a server that never ends its line from growing the text without bound;
        // the byte that meets it is dropped.
        if (c == '\n' || rlogin.refusal.size() >= kLongestRloginRefusal) {
          rlogin.refusal = printable(rlogin.refusal);
          if (rlogin.refusal.empty()) rlogin.refusal = "refused";
          rlogin.stage = Rlogin::Stage::Failed;
          return;
        }
        rlogin.refusal += c;
        break;
      case Rlogin::Stage::Data:
        rlogin.toTerminal.append(data + i, length - i);
        return;
      case Rlogin::Stage::Failed:
        return;
    }
  }
}

void rloginUrgent(Rlogin& rlogin, unsigned char control) {
  // Before the call is accepted a byte at the mark may be the server's status byte, so it goes
  // through the same stages as any other.
  if (rlogin.stage != Rlogin::Stage::Data) {
    rloginReceive(rlogin, reinterpret_cast<const char*>(&control), 1);
    return;
  }
  // Flushing and flow control are the server's business with its own pty;
  // only the window request wants an answer.
  if (control & kWindowRequest) sendWindowSize(rlogin);
}

namespace {

// The cast checks nothing: the link must have been started by startRloginLink.
Rlogin& rloginOf(Link& link) { return *static_cast<Rlogin*>(link.state.get()); }

void takeReplies(Rlogin& rlogin, Link& link) {
  link.toNetwork += rlogin.toNetwork;
  rlogin.toNetwork.clear();
}

// Reads up to `room` bytes off the connection into the protocol; a byte at
// the urgent mark is read on its own as the control byte it is.
Received readRlogin(Link& link, size_t room) {
  Rlogin& rlogin = rloginOf(link);
  char buffer[kLinkChunk];
  room = std::min(room, sizeof buffer);
  if (room == 0) return {};
  // Asked before the read, since reading moves past the mark. Taking one byte there keeps the
  // control byte apart from the data behind it, which would otherwise be swallowed or shown.
  const bool urgent = ::sockatmark(link.socket) == 1;
  const Received received = readSocket(link.socket, buffer, urgent ? 1 : room);
  if (urgent && received.bytes == 1) {
    rloginUrgent(rlogin, static_cast<unsigned char>(buffer[0]));
  } else {
    rloginReceive(rlogin, buffer, received.bytes);
  }
  takeReplies(rlogin, link);
  return received;
}

// Hands the terminal what the protocol holds, at most `most` bytes.
size_t handOver(Link& link, size_t most, Text& toTerminal) {
  Rlogin& rlogin = rloginOf(link);
  const size_t n = std::min(most, rlogin.toTerminal.size());
  toTerminal.append(rlogin.toTerminal, 0, n);
  rlogin.toTerminal.erase(0, n);
  link.holding = !rlogin.toTerminal.empty();
  return n;
}

}  // namespace

void startRloginLink(Link& link, const DialTarget& target, const TerminalFacts& terminal) {
  auto rlogin = std::make_shared<Rlogin>();
  startRlogin(*rlogin, terminal);
  link.state = rlogin;
  link.toNetwork += rloginGreeting(target.user, target.remoteUser, terminal);
}

LinkStep advanceRlogin(Link& link, Text& toTerminal) {
  Rlogin& rlogin = rloginOf(link);
  while (rlogin.stage == Rlogin::Stage::Waiting || rlogin.stage == Rlogin::Stage::Refusing) {
    const Received received = readRlogin(link, kLinkChunk);
    // An end that arrives together with accepted data is not a failure here: the call still comes
    // up, so that data can be shown.
    if (received.ended && rlogin.stage != Rlogin::Stage::Data) {
      if (rlogin.stage == Rlogin::Stage::Refusing && !rlogin.refusal.empty()) {
        rlogin.refusal = printable(rlogin.refusal);
      } else if (rlogin.stage != Rlogin::Stage::Failed) {
        rlogin.refusal = "the server closed the connection";
      }
      rlogin.stage = Rlogin::Stage::Failed;
    }
    // Nothing more to read for now: the stage is kept in the link's state, and the timer check
    // calls again on a later turn.
    if (received.bytes == 0) break;
  }
  switch (rlogin.stage) {
    case Rlogin::Stage::Data:
      // Data that came in the same read as the acceptance is held, not written to the terminal
      // here, so CONNECT is shown before the server's first text. The flag makes the next receive
      // hand it over without waiting for the socket.
      link.holding = !rlogin.toTerminal.empty();
      return LinkStep::Up;
    case Rlogin::Stage::Failed:
      toTerminal += "\r\nrlogin: " + rlogin.refusal + "\r\n";
      return LinkStep::Failed;
    default:
      return LinkStep::Connecting;
  }
}

Received receiveRlogin(Link& link, size_t most, Text& toTerminal) {
  Received received;
  // Held data goes first, and the connection is left unread until it has drained, so a slow paced
  // terminal does not make the buffer grow.
  if (!link.holding) received = readRlogin(link, most);
  const size_t handed = handOver(link, most, toTerminal);
  if (link.holding) received.bytes = std::max(received.bytes, handed);
  return received;
}

void sendRlogin(Link& link, const char* data, size_t length) {
  link.toNetwork.append(data, length);
}

// rlogin has no break of its own.
bool sendRloginBreak(Link&) { return false; }

// rlogin has no closing message; the call ends with its connection.
void endRloginLink(Link&) {}

}  // namespace Modem
