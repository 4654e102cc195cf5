// The session: everything one run of the program holds, in one record with
// one reset(). Values that follow from others (the configuration file's
// name, the line parameters) are computed where they are needed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/zmodem_start.h"
#include "emulator/scrollback.h"
#include "profiles/profile.h"
#include "runtime/flow_control.h"
#include "runtime/text.h"

struct TerminalConfig {
  // As the file holds it: 1 on and 0 off as the menu writes it; any other
  // non-zero value, from a hand-edited file, plays music too.
  int16_t music = 0;
  Text speed, port, parity, dataBits, stopBits, downloadPath, initString;

  bool operator==(const TerminalConfig&) const = default;
};

// What the command line chose for this run. Session::reset() starts every
// run from these; none of them is saved unless the user saves the
// configuration in the menu.
struct RunChoices {
  Text configFile;                // the configuration file; empty for "qxcfg.dat"
  Text speed;                     // the line speed instead of the file's; empty for the file's
  Text dial;                      // dialled once the line is open; empty for none
  Text dialSettings;              // the settings of the directory entry `dial` names, for its call
  size_t scrollbackLines = 2000;  // lines kept of what scrolled off; 0 keeps none
  ProfileId profile = ProfileId::Dos;  // how the run meets the host, unless a call chooses
  bool quietAnsi = false;              // the dos profile with the quiet set of sequences
  bool modem = false;                  // the serial device has a modem (--modem)
  // A Zmodem header from the host starts the transfer by itself
  // (--zmodem-auto), unless a call chooses.
  bool zmodemAuto = true;
  FlowControl flow = FlowControl::Modem;  // the line's flow control (--flow)
};

// What the display-mode switch last ran: the display program (VIX3) or the
// mode command (ANSI). Start-up begins in Ansi.
enum class DisplayMode { Ansi, Vix3 };
// The mode's four letters as the status line shows them.
const Text& displayModeText(DisplayMode mode);

struct Session {
  // Set before the run; reset() keeps them and starts from them.
  RunChoices choices;

  TerminalConfig config;
  // The device text openLine opened the line with (port ":" speed and the
  // line parameters), kept until it opens the line again: the status line
  // shows it and the hang-up opens the line again with it.
  Text comSpec;
  DisplayMode displayMode = DisplayMode::Ansi;
  // The modem's command echo as the status line shows it; the echo toggle
  // flips it.
  bool echoOn = false;
  int32_t startSeconds = 0;  // the time of day at start-up, in whole seconds

  // Start-up found no configuration file and showed the dialing directory in
  // place of the terminal; the directory goes back to start-up's remaining
  // steps (which clear this and open the line) instead of to the terminal.
  bool firstStart = false;
  // The error of the last failed open of the serial line (0 after an open
  // that worked), and whether the terminal has told the user that the line is
  // closed.
  int lineFailure = 0;
  bool lineNoticeShown = false;
  // The line has had its device open since it was last opened (a line that
  // waits for an adapter from the start has not).
  bool lineWasOpen = false;
  // The terminal has told the user that the line takes no keys (a send timed
  // out); cleared once a key is sent again.
  bool sendNoticeShown = false;

  // The profile in force: the run's, or the one a dialled entry chose for
  // its call.
  ProfileId profile = ProfileId::Dos;
  // The settings of the directory entry whose call is in progress, applied
  // when it was dialled and undone when the call ends.
  Text callSettings;
  bool callSettingsInForce = false;
  // Orvane draws what is typed (F4 in the profiles whose command keys send
  // nothing).
  bool localEcho = false;
  // Start-up has set the emulator's window to the profile's page: a switch
  // of profile moves it from then on.
  bool hostPageSet = false;
  // A directory entry or an address was dialled on this run's line: it has
  // a modem.
  bool dialledOnLine = false;
  // The call's end as the terminal watches for it: the text of the line the
  // host is sending (while it may still be a modem's result), and whether
  // the carrier has been up since the call's settings came in force.
  Text resultLine;
  bool resultLineDone = false;
  bool carrierSeen = false;

  // Dialled (ATDT, the text, CR) by openLine right after the modem strings,
  // the first time the line opens; cleared once sent. The settings of the
  // directory entry it came from, for its call, unless the directory has
  // begun them itself.
  Text pendingDial;
  std::optional<Text> pendingDialSettings;
  // The lines that scrolled off the terminal's page, for the scrollback view.
  Scrollback scrollback;
  // The console cursor of page 0 at the start of a terminal pass, kept from
  // pass to pass: a failed query leaves the value of the pass before.
  int terminalRow = 1;
  int terminalColumn = 1;

  // Zmodem that starts by itself (core/zmodem_start.h), on while
  // `zmodemAuto`. Bytes taken from the line that wait to be drawn and are
  // not looked at again: the detector let them go, or a transfer that never
  // began gave them back. The header of the last start and its kind, for
  // its transfer, and when the detector held its last byte (seconds since
  // midnight).
  bool zmodemAuto = true;
  ZmodemStart zmodemStart;
  Text toDraw;
  Text zmodemHeader;
  ZmodemStart::Kind zmodemStarted = ZmodemStart::Kind::None;
  float zmodemHeldAt = 0;

  // The configuration file read at start-up and written by the menu's save.
  const Text& configFile() const;

  // Everything back to the values before start-up, the run's choices kept
  // and applied.
  void reset();
  // The same for a run with these choices.
  void reset(const RunChoices& newChoices) {
    choices = newChoices;
    reset();
  }
};

// The one session of this run.
extern Session session;
