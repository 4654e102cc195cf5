// Any bytes from an rlogin server, cut into reads by the first byte, some of
// them urgent as the second byte's bits say, through the rlogin handshake and
// the stream after it. Nothing may crash or grow without bound: the data is
// the bytes after the server's NUL that were not urgent, a refusal is one
// printable line of bounded length, and the only reply is the window size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "modem/rlogin_link.h"

using namespace Modem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t step = 1 + data[0] % 16;
  const uint8_t urgentReads = data[1];
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  const size_t length = size - 2;

  Rlogin rlogin;
  startRlogin(rlogin, TerminalFacts{"ANSI", 80, 24, 2400});
  Text expected;  // what must come through as data
  size_t read = 0;
  for (size_t at = 0; at < length; at += step, ++read) {
    const size_t n = std::min(step, length - at);
    const bool up = rlogin.stage == Rlogin::Stage::Data;
    if (urgentReads >> (read % 8) & 1) {
      // An urgent byte on its own, as the link reads one at the mark.
      rloginUrgent(rlogin, static_cast<unsigned char>(bytes[at]));
      if (!up && rlogin.stage == Rlogin::Stage::Data) expected.clear();
      continue;
    }
    const Rlogin::Stage before = rlogin.stage;
    rloginReceive(rlogin, bytes + at, n);
    if (before == Rlogin::Stage::Data) {
      expected.append(bytes + at, n);
    } else if (rlogin.stage == Rlogin::Stage::Data) {
      for (size_t i = 0; i < n; ++i) {
        if (bytes[at + i] == '\0') {
          expected.append(bytes + at + i + 1, n - i - 1);
          break;
        }
      }
    }
  }
  if (rlogin.stage == Rlogin::Stage::Data && rlogin.toTerminal != expected) std::abort();
  if (rlogin.stage != Rlogin::Stage::Data && !rlogin.toTerminal.empty()) std::abort();
  if (rlogin.toNetwork.size() % 12 != 0) std::abort();
  if (rlogin.refusal.size() > kLongestRloginRefusal) std::abort();
  if (rlogin.stage == Rlogin::Stage::Failed) {
    for (unsigned char c : rlogin.refusal)
      if (c < ' ' || c > '~') std::abort();
  }
  return 0;
}
