// Any bytes from the line through the Zmodem-start detector, and through
// pcz's watch for a sender's answer. Nothing may crash, and the detector
// must let every byte out exactly once and in order: as released text, as
// the header of a start, or held at the end. A start's header is a whole
// hex ZRQINIT or ZRINIT.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/zmodem_start.h"
#include "helpers/zmodem_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZmodemStart detector;
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const ZmodemStart::Step step = detector.feed(data[i]);
    out += step.released;
    if (step.started == ZmodemStart::Kind::None) continue;
    const std::string& header = detector.header();
    const bool download = step.started == ZmodemStart::Kind::Download;
    if (header.size() != 18 ||
        header.compare(0, 5,
                       "**\x18"
                       "B0") != 0 ||
        header[5] != (download ? '0' : '1'))
      std::abort();
    out += header;
  }
  const bool holding = detector.holding();
  const std::string held = detector.release();
  if (holding == held.empty()) std::abort();
  out += held;
  if (detector.holding() || out != std::string(reinterpret_cast<const char*>(data), size))
    std::abort();

  Pcz::ZmodemAnswer answer;
  const bool whole = answer.feed(reinterpret_cast<const char*>(data), size);
  Pcz::ZmodemAnswer pieces;
  bool inPieces = false;
  for (size_t i = 0; i < size; i += 7)
    inPieces = pieces.feed(reinterpret_cast<const char*>(data) + i, size - i < 7 ? size - i : 7);
  if (whole != inPieces) std::abort();
  return 0;
}
