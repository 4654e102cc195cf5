/*
 * Turns a device text into a DeviceSpec, or raises BadFileName at the first part it cannot accept.
 * What stands before the colon picks the port; the rest is split at commas into trimmed fields,
 * the first four read by position and any further ones as options. Speed is settled before stop
 * bits and parity before data bits, because the later steps use the earlier results.
 */
#include "runtime/device_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "runtime/host_error.h"
#include "runtime/line_speed.h"

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

int wholeNumber(const std::string& s) {
  // At most six digits, so std::stoi cannot overflow; a sign or an inner space is refused too.
  if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), ::isdigit))
    raiseHostError(HostErrorNumber::BadFileName);
  return std::stoi(s);
}
}  // namespace

DeviceSpec parseDeviceText(const Text& text) {
  const size_t colon = text.find(':');
  if (colon == Text::npos) raiseHostError(HostErrorNumber::BadFileName);
  DeviceSpec device;
  const std::string port = upperCase(trim(text.substr(0, colon)));
  if (port == "COM1")
    device.port = 1;
  else if (port == "COM2")
    device.port = 2;
  else
    raiseHostError(HostErrorNumber::BadFileName);

  std::vector<std::string> fields;
  std::string rest = text.substr(colon + 1);
  size_t start = 0;
  for (;;) {
    size_t comma = rest.find(',', start);
    fields.push_back(
        trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Missing fields read as empty ones, so "COM1:" alone gives 300 baud, even parity, 7 data bits
  // and 1 stop bit.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };

  // An empty field takes the line's default: 300 baud, even parity, 7 data
  // bits, 1 stop bit (2 at 75 and 110 baud).
  if (field(0).empty()) {
    device.speed = 300;
  } else {
    const std::optional<int> speed = lineSpeedOf(field(0));
    if (!speed) raiseHostError(HostErrorNumber::BadFileName);
    device.speed = *speed;
  }

  const std::string parity = upperCase(field(1));
  if (parity.empty())
    device.parity = 'E';
  else if (parity.size() == 1 && std::string("NEOSM").find(parity[0]) != std::string::npos)
    device.parity = parity[0];
  else
    raiseHostError(HostErrorNumber::BadFileName);

  device.dataBits = field(2).empty() ? 7 : wholeNumber(field(2));
  if (device.dataBits < 5 || device.dataBits > 8) raiseHostError(HostErrorNumber::BadFileName);
  // A defaulted parity counts here as well: "COM1:9600,,8" gets parity E and is refused, while
  // "COM1:9600,N,8" passes.
  if (device.dataBits == 8 && device.parity != 'N') raiseHostError(HostErrorNumber::BadFileName);

  const std::string stop = field(3);
  if (stop.empty())
    device.stopBits2x = device.speed <= 110 ? 4 : 2;
  else if (stop == "1")
    device.stopBits2x = 2;
  else if (stop == "1.5")
    device.stopBits2x = 3;
  else if (stop == "2")
    device.stopBits2x = 4;
  else
    raiseHostError(HostErrorNumber::BadFileName);

  // Options may repeat, and the last one wins; with none, receiveBuffer keeps its initial 512. A
  // trailing comma after the stop bits makes an empty option, which is refused.
  for (size_t i = 4; i < fields.size(); ++i) {
    const std::string option = upperCase(fields[i]);
    if (option.rfind("RB", 0) != 0) raiseHostError(HostErrorNumber::BadFileName);
    device.receiveBuffer = wholeNumber(option.substr(2));
    if (device.receiveBuffer < 1 || device.receiveBuffer > 32767)
      raiseHostError(HostErrorNumber::BadFileName);
  }
  return device;
}
