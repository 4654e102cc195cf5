/*
 * Undoes a call's settings when a modem result stands alone on a received line or when the carrier
 * drops, with both watchers idle unless such settings are in force and both finishing through
 * endCall, which also clears their shared session state.
 */
#include "core/call_end.h"

#include <optional>
#include <string_view>

#include "core/dial_settings.h"
#include "core/session.h"
#include "host/serial_line.h"

namespace {
// A modem's results that end a call or a dial, each on a line of its own.
constexpr std::string_view kEndingResults[] = {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
// The length of "NO DIALTONE"; a twelfth character rules the line out.
constexpr size_t kLongestResult = 11;

bool endsTheCall(std::string_view line) {
  for (std::string_view result : kEndingResults)
    if (line == result) return true;
  return false;
}
}  // namespace

void startCallWatch() {
  session.resultLine.clear();
  session.resultLineDone = false;
  session.carrierSeen = false;
}

void watchCallEnd(uint8_t byte) {
  if (!session.callSettingsInForce) return;
  if (byte == 13 || byte == 10) {
    const bool ended = !session.resultLineDone && endsTheCall(session.resultLine);
    session.resultLine.clear();
    session.resultLineDone = false;
    if (ended) endCall();
    return;
  }
  // Ruled out until the next CR or LF, so a result's words inside longer text don't count.
  if (session.resultLineDone) return;
  if (byte < 32 || session.resultLine.size() >= kLongestResult) {
    session.resultLineDone = true;
    session.resultLine.clear();
    return;
  }
  session.resultLine += static_cast<char>(byte);
}

void watchCarrier() {
  if (!session.callSettingsInForce) return;
  const std::optional<bool> up = SerialLine::carrier();
  if (!up) return;
  if (*up) {
    session.carrierSeen = true;
  } else if (session.carrierSeen) {
    // A carrier not yet seen up is no hang-up.
    endCall();
  }
}

void endCall() {
  endCallSettings();
  startCallWatch();
}
