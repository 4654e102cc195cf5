// Result codes and information text as the modem frames them for the
// terminal: words between line ends (V1) or a digit and a carriage return (V0).
#pragma once
#include "modem/modem_settings.h"
#include "runtime/text.h"

namespace Modem {

enum class ResultCode {
  Ok = 0,
  Connect = 1,
  Ring = 2,
  NoCarrier = 3,
  Error = 4,
  NoDialTone = 6,
  Busy = 7,
  NoAnswer = 8,
};

// The framed result, or "" under Q1. CONNECT carries the line speed from X1
// on; with fewer result codes (X0..X2) BUSY and NO ANSWER read NO CARRIER.
Text formatResult(ResultCode code, const Settings& settings, int lineSpeed);

// Information text (ATI, ATSn?, AT&V), lines separated by '\n' in the
// argument, framed with S3/S4. Shown under Q1 as well.
Text formatInfo(const Text& lines, const Settings& settings);

}  // namespace Modem
