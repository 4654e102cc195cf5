// Carrying out one AT command line: a pure function of the line, the
// settings and a few facts about the modem. It changes the settings and says
// what the modem is to do next; the modem thread does it.
#pragma once
#include <optional>

#include "modem/dial_string.h"
#include "modem/modem_settings.h"
#include "modem/result_codes.h"
#include "runtime/text.h"

namespace Modem {

struct ModemFacts {
  int lineSpeed = 2400;
  bool pace = false;
  bool callUp = false;  // a call is held while in command mode
  std::optional<DialTarget> lastDialled;
};

struct CommandOutcome {
  enum class Next {
    Stay,      // command mode; `output` ends with the result code
    Dial,      // dial `target`; the dialler gives the result
    GoOnline,  // back to the held call; the modem announces CONNECT
  };
  Text output;          // information text and, for Stay, the result code
  bool hangUp = false;  // end the call (H, Z) before going on
  Next next = Next::Stay;
  DialTarget target;
  ResultCode result = ResultCode::Ok;  // the result in `output` (Stay only)
};

// `line` is the text after "AT". A line that is too long, or any command the
// modem does not know or whose value is out of range, answers ERROR;
// commands before it have taken effect, as on a real modem.
CommandOutcome runCommandLine(const Text& line, bool tooLong, Settings& settings,
                              const ModemFacts& facts);

}  // namespace Modem
