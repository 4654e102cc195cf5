// One modem from open to DTR drop: its settings, the command line being
// typed, the call and the bytes waiting to go either way. The modem thread
// (modem.cpp) moves bytes; the procedures here decide what they mean.
#pragma once
#include <optional>

#include "modem/command_line.h"
#include "modem/dial_string.h"
#include "modem/dialler.h"
#include "modem/escape_detector.h"
#include "modem/link.h"
#include "modem/modem.h"
#include "modem/modem_settings.h"
#include "modem/pacer.h"
#include "modem/result_codes.h"
#include "runtime/text.h"

namespace Modem {

enum class Mode {
  Command,   // AT commands; a call may be held (callUp)
  Dialling,  // a connection is being made, then its link's handshake; any key aborts
             // it, except while the handshake asks a question: then keys answer it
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

  Link link;                 // the call: its kind's handshake while dialling, then the call itself
  std::string terminalType;  // what the call in progress tells of the terminal's type
  Text answer;               // what has been typed so far in answer to link.question
  bool callUp = false;
  EscapeDetector escape;
  Pacer pacer;

  Text toTerminal;  // results, echo and received data not yet written
};

// Bytes the terminal sent, read at `now`.
void terminalBytes(Session& session, const char* data, size_t length, double now);
// Reads what the far side sent, at most `most` bytes off the connection;
// the bytes taken, and whether the far side has gone (then NO CARRIER).
Received readNetwork(Session& session, size_t most);
// The far side closed or failed: NO CARRIER.
void carrierLost(Session& session);
// Timers and the dialler: called on every turn of the loop.
void checkTimers(Session& session, double now);
// Ends any call and any dial without a word (DTR drop, ATH, ATZ).
void hangUpCall(Session& session);

}  // namespace Modem
