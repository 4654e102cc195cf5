// Any bytes typed at the modem in command mode: collected into lines, each
// line carried out against the settings. Nothing may crash, and every line
// that stays in command mode must end with a result code unless Q1 is set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "modem/command_line.h"
#include "modem/command_parser.h"
#include "modem/dial_string.h"

using namespace Modem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  parseDialString(Text(reinterpret_cast<const char*>(data), size));

  Settings settings;
  CommandLineState state;
  ModemFacts facts;
  for (size_t i = 0; i < size; ++i) {
    Text echo;
    if (feedCommandByte(state, data[i], settings, echo) == LineEvent::None) continue;
    if (state.line.size() > kLongestCommandLine) std::abort();
    const bool quiet = settings.quiet;
    CommandOutcome outcome = runCommandLine(state.line, state.tooLong, settings, facts);
    if (outcome.next == CommandOutcome::Next::Stay && !quiet && !settings.quiet &&
        outcome.output.empty()) {
      std::abort();
    }
    if (outcome.next == CommandOutcome::Next::Dial) {
      if (outcome.target.host.empty() || outcome.target.port < 1 || outcome.target.port > 65535) {
        std::abort();
      }
      facts.lastDialled = outcome.target;
    }
    facts.callUp = outcome.next == CommandOutcome::Next::GoOnline;
  }
  return 0;
}
