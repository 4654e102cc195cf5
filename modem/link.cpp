#include "modem/link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Modem {

const LinkKind* defaultLinkKind() { return &linkKinds().front(); }

const LinkKind* linkKindNamed(std::string_view name) {
  for (const LinkKind& kind : linkKinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

void startLink(Link& link, const LinkKind& kind, int socket, const TerminalFacts& terminal) {
  hangUpLink(link);
  link.kind = &kind;
  link.socket = socket;
  kind.start(link, terminal);
}

void hangUpLink(Link& link) {
  if (link.kind) link.kind->end(link);
  if (link.socket >= 0) ::close(link.socket);
  link.kind = nullptr;
  link.socket = -1;
  link.toNetwork.clear();
  link.state.reset();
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

}  // namespace Modem
