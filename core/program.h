// Program-wide state: the configuration record and the values every screen
// shares.
#pragma once
#include <cstdint>

#include "host/text.h"

struct TerminalConfig {
  int16_t music = 0;
  Text speed, port, parity, dataBits, stopBits, downloadPath, initString;

  bool operator==(const TerminalConfig&) const = default;
};

namespace Program {
extern TerminalConfig config;
extern Text lineParams;   // "," parity "," dataBits "," stopBits
extern Text comSpec;      // port ":" speed lineParams
extern Text displayMode;  // "ANSI" or "VIX3"
extern int16_t echoOn;
extern int32_t startSeconds;

// Start-up has run its last step; until then the dialing-directory screen
// (reached from the error trap when there is no configuration file) goes
// back to start-up instead of the terminal.
extern bool startUpFinished;
// The error of the last failed open of the serial line (0 after an open that
// worked), and whether the terminal has told the user that the line is closed.
extern int lineFailure;
extern bool lineNoticeShown;

// Everything back to the values before start-up (used by tests).
void reset();
}  // namespace Program

// The soft-key character of F1..F8 (F1 254 ... F8 247).
constexpr unsigned char softKeyChar(int n) { return static_cast<unsigned char>(255 - n); }
