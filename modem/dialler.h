// Making the outgoing TCP connection of a call in the background: the name
// is looked up on a worker thread and each address is tried with a
// non-blocking connect, so the modem thread keeps serving the terminal.
#pragma once
#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <vector>

#include "modem/dial_string.h"

namespace Modem {

struct AddressLookup;  // shared with the worker thread

enum class DialStatus {
  InProgress,
  Connected,  // the call's socket is in `socket`
  Busy,       // every address refused the connection
  NoAnswer,   // nothing answered within the carrier wait (S7)
  NoCarrier,  // unknown host, unreachable, or nothing to try
};

struct DialAttempt {
  std::shared_ptr<AddressLookup> lookup;
  std::vector<sockaddr_storage> addresses;
  std::vector<socklen_t> lengths;
  size_t next = 0;
  int socket = -1;
  bool refused = false;
  double deadline = 0;  // steady-clock seconds
};

// Starts dialling; the attempt gives up at `deadline`.
void startDial(DialAttempt& attempt, const DialTarget& target, double deadline);

// The descriptor and events to wait for, or fd -1 when none.
pollfd dialPollFd(const DialAttempt& attempt);

// Moves the attempt on after poll (or at any time); `now` is checked
// against the deadline.
DialStatus advanceDial(DialAttempt& attempt, double now);

// Ends an attempt that is not wanted any more; a connected socket that was
// handed over (attempt.socket set to -1 by the caller) stays open.
void abortDial(DialAttempt& attempt);

// Seconds on the steady clock.
double steadySeconds();

}  // namespace Modem
