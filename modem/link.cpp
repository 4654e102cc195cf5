#include "modem/link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "modem/dial_string.h"

namespace Modem {

const LinkKind* defaultLinkKind() { return &linkKinds().front(); }

const LinkKind* linkKindNamed(std::string_view name) {
  for (const LinkKind& kind : linkKinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

void startLink(Link& link, const DialTarget& target, int socket, const TerminalFacts& terminal) {
  hangUpLink(link);
  link.kind = target.kind;
  link.socket = socket;
  link.kind->start(link, target, terminal);
}

void hangUpLink(Link& link) {
  if (link.kind) link.kind->end(link);
  if (link.socket >= 0) ::close(link.socket);
  link.kind = nullptr;
  link.socket = -1;
  link.toNetwork.clear();
  link.state.reset();
  link.question = Question{};
  link.holding = false;
}

Received readSocket(int socket, char* buffer, size_t room) {
  const ssize_t n = ::recv(socket, buffer, room, MSG_DONTWAIT);
  if (n > 0) return {static_cast<size_t>(n), false};
  const bool ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  return {0, ended};
}

Io writeSome(int fd, Text& pending) {
  while (!pending.empty()) {
    const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      pending.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return Io::Blocked;
    } else {
      return Io::Failed;
    }
  }
  return Io::Ok;
}

LinkStep upAtOnce(Link&, Text&) { return LinkStep::Up; }

Io flushToSocket(Link& link) { return writeSome(link.socket, link.toNetwork); }

void routeAsDialled(DialTarget&) {}

void answerNothing(Link&, Text& typed) { wipe(typed); }

void wipe(Text& secret) {
  if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace Modem

namespace Modem {

YesNo yesOrNo(const Text& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == Text::npos) return YesNo::No;
  const std::string_view word =
      std::string_view(typed).substr(first, typed.find_last_not_of(' ') + 1 - first);
  if (equalIgnoringCase(word, "yes")) return YesNo::Yes;
  if (equalIgnoringCase(word, "no")) return YesNo::No;
  return YesNo::Unclear;
}

Text printable(std::string_view text) {
  Text out;
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n') continue;
    out += c >= ' ' && c < 127 ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace Modem
