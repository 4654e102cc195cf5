// A call's link: what runs over the TCP connection the dialler made, of one
// kind from the table in link_kinds.cpp (telnet, plain TCP, ssh, rlogin,
// telnet over TLS). A kind is one line of that table and one file with its
// procedures; the session and the poll loop know kinds only through a
// LinkKind.
//
// The life of a link: `route` before the dial, `start` once the connection
// is up, `advance` until it says Up (a handshake in steps, the modem still
// dialling: a key aborts it and S7 limits it again from the connection on;
// `answer` takes what the user typed at a question), then `receive`, `send`
// and `flush` while the call lasts, `sendBreak` when asked, and `end` when
// the call is hung up or lost. Every procedure returns at once; link.socket
// is what the loop polls for them.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "runtime/text.h"

namespace Modem {

// What a call tells the far side about the terminal, where its kind has a way
// to say it.
struct TerminalFacts {
  const char* type = "ANSI";
  int columns = 80;
  int rows = 25;
  int speed = 2400;  // bits per second, where a kind says it (rlogin)
};

struct DialTarget;

enum class LinkStep {
  Connecting,  // the handshake goes on: poll link.socket and advance again
  Up,          // data passes: CONNECT
  Failed,      // NO CARRIER
};

// What one read off the connection brought.
struct Received {
  size_t bytes = 0;    // taken off the connection, protocol bytes included
  bool ended = false;  // the far side closed or failed: NO CARRIER
};

enum class Io { Ok, Blocked, Failed };

struct LinkKind;

// A question a handshake puts to the user (a host key to accept, a password).
// The kind shows its text through advance's `toTerminal` and opens it; the
// modem then takes the keys typed as the answer, up to a carriage return, and
// hands it to the kind's `answer`. Esc gives up the call. While it is open
// the connection is not watched and S7 does not run.
struct Question {
  bool open = false;
  bool secret = false;  // not echoed: a password or a passphrase
};

struct Link {
  const LinkKind* kind = nullptr;
  int socket = -1;              // the call's connection; -1 when there is no call
  Text toNetwork;               // bytes the kind has framed for the far side, not yet written
  std::shared_ptr<void> state;  // the kind's own, made by its start
  Question question;
  // The kind holds received data it has already taken off the connection
  // (TLS records, ssh packets): receive again without waiting for the socket.
  bool holding = false;
};

struct LinkKind {
  const char* name;        // "telnet"
  const char* dialPrefix;  // what picks the kind in a dial string, before the host
  int defaultPort;
  const char* usage;  // how ATI1 shows it is dialled: "plain TCP: ATDT=host:port"
  // Another prefix that picks the kind, as an address names it ("telnet://"
  // for telnet, whose own prefix is none); "" for none.
  const char* otherPrefix = "";
  // User names the address may carry before the host and an "@": none, one
  // ("ssh://me@host") or two ("rlogin://local:remote@host").
  int userNames = 0;

  // Where the dialler connects for `target`: its host and port, or others
  // the kind's own configuration names for it (ssh's Host entries).
  void (*route)(DialTarget& target);
  // Sets the link up on link.socket, a connection just made for `target`;
  // what the kind opens with (offers, a greeting) goes into link.toNetwork.
  void (*start)(Link& link, const DialTarget& target, const TerminalFacts& terminal);
  // Takes the handshake a step on; anything to show the user meanwhile goes
  // into `toTerminal`. A Failed step ends with one line saying why.
  LinkStep (*advance)(Link& link, Text& toTerminal);
  // The answer to link.question, typed; the kind wipes it once used.
  void (*answer)(Link& link, Text& typed);
  // Reads what has arrived, at most `most` bytes off the connection; the data
  // they carry is appended to `toTerminal`, replies go into link.toNetwork.
  Received (*receive)(Link& link, size_t most, Text& toTerminal);
  // Data from the terminal, framed into link.toNetwork.
  void (*send)(Link& link, const char* data, size_t length);
  // Writes what link.toNetwork holds, as far as the connection takes it.
  Io (*flush)(Link& link);
  // A break, framed into link.toNetwork; false when the kind has none (the
  // terminal then beeps).
  bool (*sendBreak)(Link& link);
  // Ends the kind's own part of the call; hangUpLink closes the socket.
  void (*end)(Link& link);
};

// The table, in the order ATI1 lists it; the first kind is the one a dial
// string without a prefix picks.
std::span<const LinkKind> linkKinds();
const LinkKind* defaultLinkKind();
// The kind of that name, or nullptr.
const LinkKind* linkKindNamed(std::string_view name);

// A link of target's kind on `socket`, which it now owns.
void startLink(Link& link, const DialTarget& target, int socket, const TerminalFacts& terminal);
// Ends the link, if there is one, and closes its socket.
void hangUpLink(Link& link);

// Building blocks for kinds that run straight on the TCP connection.
constexpr size_t kLinkChunk = 4096;  // bytes one receive takes at most
// One non-blocking read of up to `room` bytes into `buffer`.
Received readSocket(int socket, char* buffer, size_t room);
// Writes `pending` as far as the descriptor takes it without blocking; what
// was written leaves `pending`.
Io writeSome(int fd, Text& pending);
LinkStep upAtOnce(Link& link, Text& toTerminal);
Io flushToSocket(Link& link);
// For kinds that connect where they are dialled and ask nothing.
void routeAsDialled(DialTarget& target);
void answerNothing(Link& link, Text& typed);
// Overwrites a secret before its text is let go.
void wipe(Text& secret);

// The question a kind asks before it trusts a host it has not met.
inline constexpr const char* kRememberQuestion = "Connect and remember it? (yes/no) ";
enum class YesNo { Yes, No, Unclear };
// "yes" or "no" in any letter case, blanks around them aside; "" is no.
YesNo yesOrNo(const Text& typed);
// Text from the far side (a reason, a prompt) fit to show as modem text:
// printable ASCII, every other byte '?', line ends dropped.
Text printable(std::string_view text);

}  // namespace Modem
