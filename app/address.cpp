#include "app/address.h"

#include <cctype>
#include <vector>

#include "core/dial_directory.h"
#include "modem/dial_string.h"
#include "runtime/text.h"

namespace {
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  return equalIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The built-in modem's own reading of "ATDT" + host[:port].
bool modemDials(const std::string& hostAndPort) {
  return Modem::parseDialString("T" + hostAndPort).has_value();
}

// host:port with a sound host and a port the modem refuses. A blank after the
// colon makes it words, as in a directory entry's name, rather than a port.
bool wrongPort(const std::string& hostAndPort) {
  const std::optional<Text> port = Modem::refusedPort("T" + hostAndPort);
  return port && port->find(' ') == std::string::npos;
}

Problem wrongPortProblem(const std::string& address) {
  return Problem{address + ": the port must be a number from 1 to 65535", kAddressForms};
}

// The kind of link an address's "name://" picks, and that prefix.
struct Scheme {
  const Modem::LinkKind* kind = nullptr;
  std::string_view prefix;
};
std::optional<Scheme> schemeOf(const std::string& address) {
  for (const Modem::LinkKind& kind : Modem::linkKinds()) {
    for (const std::string_view prefix : {kind.dialPrefix, kind.otherPrefix}) {
      if (prefix.find("://") != std::string_view::npos && startsWithNoCase(address, prefix))
        return Scheme{&kind, prefix};
    }
  }
  return std::nullopt;
}

// "telnet://, ssh://, rlogin:// and telnets://"
std::string schemesText() {
  std::vector<std::string_view> schemes;
  for (const Modem::LinkKind& kind : Modem::linkKinds()) {
    for (const std::string_view prefix : {kind.dialPrefix, kind.otherPrefix})
      if (prefix.find("://") != std::string_view::npos) schemes.push_back(prefix);
  }
  std::string text;
  for (size_t i = 0; i < schemes.size(); ++i) {
    if (i > 0) text += i + 1 == schemes.size() ? " and " : ", ";
    text += schemes[i];
  }
  return text;
}
}  // namespace

std::optional<Problem> resolveAddress(const std::string& address, const Text& directoryFile,
                                      Text& dial, Text* settings) {
  if (const auto scheme = schemeOf(address)) {
    std::string rest = address.substr(scheme->prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // Telnet is what the modem dials without a prefix: the line has none.
    const std::string prefix = scheme->kind->dialPrefix;
    if (wrongPort(prefix + rest)) return wrongPortProblem(address);
    if (!modemDials(prefix + rest))
      return Problem{address + ": not a host and port", kAddressForms};
    dial = prefix + rest;
    return std::nullopt;
  }
  if (address.find("://") != std::string::npos)
    return Problem{address + ": only " + schemesText() + " addresses can be dialled",
                   kAddressForms};
  if (auto entry = lookUpDialEntry(directoryFile, cp437(address))) {
    dial = entry->number;
    if (settings) *settings = entry->settings;
    return std::nullopt;
  }
  if (address.find(':') != std::string::npos && modemDials(address)) {
    dial = address;
    return std::nullopt;
  }
  if (wrongPort(address)) return wrongPortProblem(address);
  const bool hostName = std::isalnum(static_cast<unsigned char>(address[0])) &&
                        address.find(':') == std::string::npos && modemDials(address);
  const std::string hint =
      hostName ? "For a telnet BBS give telnet://" + address + "." : kAddressForms;
  return Problem{address + ": no such entry in the dialing directory (" + directoryFile + ")",
                 hint};
}
