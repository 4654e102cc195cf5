#include "app/address.h"

#include <cctype>

#include "core/dial_directory.h"
#include "host/modem/dial_string.h"
#include "host/text.h"

namespace {
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  return equalIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The built-in modem's own reading of "ATDT" + host[:port].
bool modemDials(const std::string& hostAndPort) {
  return Modem::parseDialString("T" + hostAndPort).has_value();
}
}  // namespace

std::optional<Problem> resolveAddress(const std::string& address, const Text& directoryFile,
                                      Text& dial) {
  if (startsWithNoCase(address, "telnet://")) {
    std::string rest = address.substr(9);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (!modemDials(rest)) return Problem{address + ": not a host and port", kAddressForms};
    dial = rest;
    return std::nullopt;
  }
  if (address.find("://") != std::string::npos)
    return Problem{address + ": only telnet:// addresses can be dialled", kAddressForms};
  if (auto entry = lookUpDialEntry(directoryFile, cp437(address))) {
    dial = entry->number;
    return std::nullopt;
  }
  if (address.find(':') != std::string::npos && modemDials(address)) {
    dial = address;
    return std::nullopt;
  }
  const bool hostName = std::isalnum(static_cast<unsigned char>(address[0])) &&
                        address.find(':') == std::string::npos && modemDials(address);
  const std::string hint =
      hostName ? "For a telnet BBS give telnet://" + address + "." : kAddressForms;
  return Problem{address + ": no such entry in the dialing directory (" + directoryFile + ")",
                 hint};
}
