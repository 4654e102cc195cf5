// Program-wide state: the configuration record and the values every screen
// shares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "emulator/scrollback.h"
#include "runtime/text.h"

struct TerminalConfig {
  int16_t music = 0;
  Text speed, port, parity, dataBits, stopBits, downloadPath, initString;

  bool operator==(const TerminalConfig&) const = default;
};

// What the command line chose for this run. Program::reset() starts every
// run from these; none of them is saved unless the user saves the
// configuration in the menu.
struct RunChoices {
  Text configFile;                // the configuration file; empty for "qxcfg.dat"
  Text speed;                     // the line speed instead of the file's; empty for the file's
  Text dial;                      // dialled once the line is open; empty for none
  size_t scrollbackLines = 2000;  // lines kept of what scrolled off; 0 keeps none
};

namespace Program {
extern RunChoices runChoices;
extern TerminalConfig config;
extern Text lineParams;   // "," parity "," dataBits "," stopBits
extern Text comSpec;      // port ":" speed lineParams
extern Text displayMode;  // "ANSI" or "VIX3"
extern int16_t echoOn;
extern int32_t startSeconds;

// Start-up found no configuration file and showed the dialing directory in
// place of the terminal; the directory goes back to start-up's remaining
// steps (which clear this and open the line) instead of to the terminal.
extern bool firstStart;
// The error of the last failed open of the serial line (0 after an open that
// worked), and whether the terminal has told the user that the line is closed.
extern int lineFailure;
extern bool lineNoticeShown;
// The terminal has told the user that the line takes no keys (a send timed
// out); cleared once a key is sent again.
extern bool sendNoticeShown;

// The configuration file read at start-up and written by the menu's save.
extern Text configFile;
// Dialled (ATDT, the text, CR) by openLine right after the modem strings, the
// first time the line opens; cleared once sent.
extern Text pendingDial;
// The lines that scrolled off the terminal's page, for the scrollback view.
extern Scrollback scrollback;

// Everything back to the values before start-up, the run's choices applied.
void reset();
}  // namespace Program

// The soft-key character of F1..F8 (F1 254 ... F8 247).
constexpr unsigned char softKeyChar(int n) { return static_cast<unsigned char>(255 - n); }
