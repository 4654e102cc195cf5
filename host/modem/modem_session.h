// One modem from open to DTR drop: its settings, the command line being
// typed, the call and the bytes waiting to go either way. The modem thread
// (modem_loop.cpp) moves bytes; the procedures here decide what they mean.
#pragma once
#include <optional>

#include "host/modem/command_line.h"
#include "host/modem/dial_string.h"
#include "host/modem/dialler.h"
#include "host/modem/escape_detector.h"
#include "host/modem/modem.h"
#include "host/modem/modem_settings.h"
#include "host/modem/pacer.h"
#include "host/modem/result_codes.h"
#include "host/modem/telnet_link.h"
#include "host/text.h"

namespace Modem {

enum class Mode {
  Command,   // AT commands; a call may be held (callUp)
  Dialling,  // a connection is being made; any key aborts it
  Online,    // bytes pass to and from the far side
};

struct Session {
  Options options;
  int terminal = -1;  // the modem's end of the socketpair
  bool terminalClosed = false;

  Settings settings;
  CommandLineState commandLine;
  Mode mode = Mode::Command;

  DialAttempt dial;
  DialTarget dialling;
  bool dialJustStarted = false;  // bytes typed with the dial command do not abort it
  std::optional<DialTarget> lastDialled;

  int socket = -1;  // the call, when one is up
  bool callUp = false;
  bool raw = false;
  TelnetLink telnet;
  EscapeDetector escape;
  Pacer pacer;

  Text toTerminal;  // results, echo and received data not yet written
  Text toNetwork;   // encoded bytes for the far side not yet written
};

// Bytes the terminal sent, read at `now`.
void terminalBytes(Session& session, const char* data, size_t length, double now);
// Bytes the far side sent.
void networkBytes(Session& session, const char* data, size_t length);
// The far side closed or failed: NO CARRIER.
void carrierLost(Session& session);
// Timers and the dialler: called on every turn of the loop.
void checkTimers(Session& session, double now);
// Ends any call and any dial without a word (DTR drop, ATH, ATZ).
void hangUpCall(Session& session);

}  // namespace Modem
