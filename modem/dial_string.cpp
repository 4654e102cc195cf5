#include "modem/dial_string.h"

#include <cctype>

namespace Modem {
namespace {

bool hostCharacter(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':';
}

std::optional<int> parsePort(const std::string& digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int port = 0;
  for (unsigned char c : digits) {
    if (!std::isdigit(c)) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The kind whose prefix starts `rest`, the longest such; the prefix is taken
// off.
const LinkKind* takeKind(std::string& rest) {
  const LinkKind* chosen = nullptr;
  size_t chosenLength = 0;
  for (const LinkKind& kind : linkKinds()) {
    const std::string_view other = kind.otherPrefix;
    for (const std::string_view prefix : {std::string_view(kind.dialPrefix), other}) {
      if (prefix.data() == other.data() && other.empty()) continue;
      if (chosen && prefix.size() <= chosenLength) continue;
      if (equalIgnoringCase(std::string_view(rest).substr(0, prefix.size()), prefix)) {
        chosen = &kind;
        chosenLength = prefix.size();
      }
    }
  }
  if (chosen) rest.erase(0, chosenLength);
  return chosen;
}

// A user name as an address carries it: printable, and none of the bytes
// that part an address.
bool userName(const std::string& name) {
  if (name.empty() || name.size() > kLongestUserName) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 127 || c == '@' || c == ':' || c == '/') return false;
  }
  return true;
}

// Takes "user@" or "user:user@" off the front of `rest` into the target, as
// many names as its kind takes; false when the names are not sound or the
// kind takes none.
bool takeUsers(std::string& rest, DialTarget& target) {
  const size_t at = rest.rfind('@');
  if (at == std::string::npos) return true;
  if (target.kind->userNames == 0) return false;
  const std::string users = rest.substr(0, at);
  rest.erase(0, at + 1);
  const size_t colon = users.find(':');
  if (colon == std::string::npos) {
    target.user = users;
    return userName(target.user);
  }
  if (target.kind->userNames < 2) return false;
  target.user = users.substr(0, colon);
  target.remoteUser = users.substr(colon + 1);
  return userName(target.user) && userName(target.remoteUser);
}

// The dial string cut into its host and the port as typed ("" when none is
// given); nothing when it has no host and port shape at all.
struct Pieces {
  DialTarget target;
  std::string portText;
  bool portGiven = false;
};

std::optional<Pieces> cut(const Text& dialString) {
  std::string rest = dialString;
  if (!rest.empty() && (rest[0] == 'T' || rest[0] == 't' || rest[0] == 'P' || rest[0] == 'p')) {
    rest.erase(0, 1);
  }
  Pieces pieces;
  DialTarget& target = pieces.target;
  target.kind = takeKind(rest);
  if (!target.kind) return std::nullopt;
  target.port = target.kind->defaultPort;
  if (!takeUsers(rest, target)) return std::nullopt;
  if (!rest.empty() && rest[0] == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    target.host = rest.substr(1, close - 1);
    std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      pieces.portText = after.substr(1);
      pieces.portGiven = true;
    }
  } else {
    size_t colon = rest.find(':');
    // Two or more colons without brackets: a bare IPv6 address, no port.
    if (colon != std::string::npos && rest.find(':', colon + 1) == std::string::npos) {
      target.host = rest.substr(0, colon);
      pieces.portText = rest.substr(colon + 1);
      pieces.portGiven = true;
    } else {
      target.host = rest;
    }
  }
  if (target.host.empty() || target.host.size() > kLongestHostName) return std::nullopt;
  for (unsigned char c : target.host) {
    if (!hostCharacter(c)) return std::nullopt;
  }
  return pieces;
}

}  // namespace

std::optional<DialTarget> parseDialString(const Text& dialString) {
  std::optional<Pieces> pieces = cut(dialString);
  if (!pieces) return std::nullopt;
  if (pieces->portGiven) {
    auto port = parsePort(pieces->portText);
    if (!port) return std::nullopt;
    pieces->target.port = *port;
    pieces->target.portGiven = true;
  }
  return pieces->target;
}

std::optional<Text> refusedPort(const Text& dialString) {
  std::optional<Pieces> pieces = cut(dialString);
  if (!pieces || !pieces->portGiven || parsePort(pieces->portText)) return std::nullopt;
  return pieces->portText;
}

Text describeTarget(const DialTarget& target) {
  Text host = target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
  Text users = target.user;
  if (!target.remoteUser.empty()) users += ":" + target.remoteUser;
  if (!users.empty()) users += "@";
  return target.kind->dialPrefix + users + host + ":" + std::to_string(target.port);
}

}  // namespace Modem
