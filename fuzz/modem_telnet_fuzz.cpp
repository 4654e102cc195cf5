// Any bytes from a telnet server, cut into reads by the first byte, through
// the modem's telnet link. Nothing may crash or grow without bound, and a
// stream with no IAC in it must come through as data unchanged (bar CR NUL,
// which is CR while the server has not gone binary).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "modem/telnet_link.h"

using namespace Modem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;

  TelnetLink link;
  startTelnet(link);
  bool hasIac = false;
  Text received;
  for (size_t at = 0; at < length; at += step) {
    const size_t n = std::min(step, length - at);
    for (size_t i = 0; i < n; ++i) hasIac |= static_cast<uint8_t>(bytes[at + i]) == 0xFF;
    telnetReceive(link, bytes + at, n);
    received += link.toTerminal;
    link.toTerminal.clear();
    link.toNetwork.clear();
  }
  if (received.size() > length) std::abort();
  if (!hasIac) {
    Text expected;
    bool afterCr = false;
    for (size_t i = 0; i < length; ++i) {
      if (afterCr && bytes[i] == 0) {
        afterCr = false;
        continue;
      }
      afterCr = bytes[i] == '\r';
      expected += bytes[i];
    }
    if (received != expected) std::abort();
  }
  link.toNetwork.clear();
  telnetSend(link, bytes, length);
  if (link.toNetwork.size() > 2 * length) std::abort();
  endTelnet(link);
  return 0;
}
