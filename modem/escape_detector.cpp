#include "modem/escape_detector.h"

#include <algorithm>

namespace Modem {
namespace {

double silenceNeeded(const EscapeDetector& detector) {
  return std::max(0.0, detector.guard - kClockTick);
}

}  // namespace

void startEscapeWatch(EscapeDetector& detector, double guard, int escapeChar, double now) {
  detector.guard = guard;
  detector.escapeChar = escapeChar;
  detector.lastByte = now;
  detector.plusCount = 0;
  detector.lastPlus = now;
}

EscapeStep escapeByte(EscapeDetector& detector, unsigned char byte, double now) {
  if (detector.plusCount == 3) {
    if (now - detector.lastPlus >= silenceNeeded(detector)) {
      detector.plusCount = 0;
      detector.lastByte = now;
      return EscapeStep::Escaped;
    }
    detector.plusCount = 0;  // typed too soon: it was data after all
  }
  if (detector.escapeChar <= 127 && byte == detector.escapeChar) {
    const bool quietBefore = now - detector.lastByte >= silenceNeeded(detector);
    const bool closeToLast = detector.guard == 0 || now - detector.lastPlus < detector.guard;
    if (detector.plusCount > 0 && closeToLast) {
      ++detector.plusCount;
    } else {
      detector.plusCount = quietBefore ? 1 : 0;
    }
    detector.lastPlus = now;
  } else {
    detector.plusCount = 0;
  }
  detector.lastByte = now;
  return EscapeStep::Data;
}

bool escapeDue(EscapeDetector& detector, double now) {
  if (detector.plusCount != 3 || now - detector.lastPlus < silenceNeeded(detector)) return false;
  detector.plusCount = 0;
  return true;
}

double escapeDeadline(const EscapeDetector& detector) {
  if (detector.plusCount != 3) return -1;
  return detector.lastPlus + silenceNeeded(detector);
}

}  // namespace Modem
