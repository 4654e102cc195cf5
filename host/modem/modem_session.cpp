/*
 * Feeds each byte and timer tick through the session's mode: command, dialling or online. Terminal
 * bytes become command input, an aborted dial or call data, while network bytes go to the
 * terminal, decoded by telnet unless the call is raw. Nothing here writes to a descriptor: output
 * gathers in `toTerminal` and `toNetwork` for the caller to drain. `checkTimers` must keep being
 * called, since a dial completes and a timed escape takes effect there.
 */
#include "host/modem/modem_session.h"

#include <unistd.h>

#include "host/modem/command_parser.h"

namespace Modem {
namespace {

void result(Session& session, ResultCode code) {
  session.toTerminal += formatResult(code, session.settings, session.options.lineSpeed);
}

// Serves a new call and the return to a held one alike, so the escape guard time and the pacer
// both restart from `now`.
void goOnline(Session& session, double now) {
  session.mode = Mode::Online;
  result(session, ResultCode::Connect);
  startEscapeWatch(session.escape, guardSeconds(session.settings),
                   session.settings.s[Register::EscapeChar], now);
  startPacer(session.pacer, session.options.pace, session.options.lineSpeed, now);
}

void takeTelnetOutput(Session& session) {
  session.toNetwork += session.telnet.toNetwork;
  session.telnet.toNetwork.clear();
  session.toTerminal += session.telnet.toTerminal;
  session.telnet.toTerminal.clear();
}

// Without a call the bytes are dropped, not kept for the next one.
void sendData(Session& session, const Text& data) {
  if (data.empty() || !session.callUp) return;
  if (session.raw) {
    session.toNetwork += data;
  } else {
    telnetSend(session.telnet, data.data(), data.size());
    takeTelnetOutput(session);
  }
}

void callConnected(Session& session, double now) {
  // The descriptor changes owner before `abortDial`, so the attempt no longer holds the call's
  // socket when it is wound up.
  session.socket = session.dial.socket;
  session.dial.socket = -1;
  abortDial(session.dial);
  session.callUp = true;
  session.raw = session.dialling.raw;
  if (!session.raw) {
    startTelnet(session.telnet);
    takeTelnetOutput(session);
  }
  goOnline(session, now);
}

void startDialling(Session& session, const DialTarget& target, double now) {
  session.dialling = target;
  session.lastDialled = target;
  session.mode = Mode::Dialling;
  session.dialJustStarted = true;
  startDial(session.dial, target, now + session.settings.s[Register::CarrierWait]);
  // Polls the new attempt at once, so an outcome already known is reported in this same pass.
  checkTimers(session, now);
}

void runLine(Session& session, double now) {
  ModemFacts facts;
  facts.lineSpeed = session.options.lineSpeed;
  facts.pace = session.options.pace;
  facts.callUp = session.callUp;
  facts.lastDialled = session.lastDialled;
  const CommandOutcome outcome = runCommandLine(
      session.commandLine.line, session.commandLine.tooLong, session.settings, facts);
  // Hanging up comes first because it forces command mode and empties `toNetwork`; done after the
  // switch it would undo a dial or a return online.
  if (outcome.hangUp) hangUpCall(session);
  session.toTerminal += outcome.output;
  switch (outcome.next) {
    case CommandOutcome::Next::Stay:
      break;
    case CommandOutcome::Next::Dial:
      startDialling(session, outcome.target, now);
      break;
    case CommandOutcome::Next::GoOnline:
      goOnline(session, now);
      break;
  }
}

void commandByte(Session& session, unsigned char byte, double now) {
  Text echo;
  const LineEvent event = feedCommandByte(session.commandLine, byte, session.settings, echo);
  // The echo is queued before the line runs, so the typed text precedes its results.
  session.toTerminal += echo;
  if (event != LineEvent::None) runLine(session, now);
}

// Leaves `callUp` and the socket alone: the call is held, and its incoming bytes still reach the
// terminal.
void escapeToCommandMode(Session& session) {
  session.mode = Mode::Command;
  session.commandLine.stage = CommandLineState::Stage::Idle;
  result(session, ResultCode::Ok);
}

}  // namespace

void terminalBytes(Session& session, const char* data, size_t length, double now) {
  Text online;  // data for the far side, sent before any change of mode
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(data[i]);
    switch (session.mode) {
      case Mode::Command:
        commandByte(session, byte, now);
        break;
      case Mode::Dialling:
        // If one read holds a dial command, CR and LF, the CR starts the dial and the LF lands
        // here; the flag keeps it from aborting. It is cleared when the read ends, so the next
        // read's first byte does abort.
        if (session.dialJustStarted) break;  // typed together with the command
        abortDial(session.dial);
        session.mode = Mode::Command;
        result(session, ResultCode::NoCarrier);
        break;
      case Mode::Online:
        if (escapeByte(session.escape, byte, now) == EscapeStep::Escaped) {
          // Flushes what was typed before the escape while the call is surely still up; the
          // current byte then opens the command line instead of being sent.
          sendData(session, online);
          online.clear();
          escapeToCommandMode(session);
          commandByte(session, byte, now);
        } else {
          online += static_cast<char>(byte);
        }
        break;
    }
  }
  sendData(session, online);
  session.dialJustStarted = false;
}

void networkBytes(Session& session, const char* data, size_t length) {
  if (session.raw) {
    session.toTerminal.append(data, length);
  } else {
    telnetReceive(session.telnet, data, length);
    // Moves both directions, so anything telnet queued in answer to these bytes goes out too.
    takeTelnetOutput(session);
  }
}

void carrierLost(Session& session) {
  hangUpCall(session);
  result(session, ResultCode::NoCarrier);
}

void checkTimers(Session& session, double now) {
  // Catches an escape completed by silence alone, with no further byte to trigger it.
  if (session.mode == Mode::Online && escapeDue(session.escape, now)) {
    escapeToCommandMode(session);
  }
  if (session.mode != Mode::Dialling) return;
  switch (advanceDial(session.dial, now)) {
    case DialStatus::InProgress:
      break;
    case DialStatus::Connected:
      callConnected(session, now);
      break;
    case DialStatus::Busy:
      session.mode = Mode::Command;
      result(session, ResultCode::Busy);
      break;
    case DialStatus::NoAnswer:
      session.mode = Mode::Command;
      result(session, ResultCode::NoAnswer);
      break;
    case DialStatus::NoCarrier:
      session.mode = Mode::Command;
      result(session, ResultCode::NoCarrier);
      break;
  }
}

// Can be called with no call up: a socket of -1 is not closed, and resetting it prevents a second
// close. Unsent network bytes are discarded, but `toTerminal` stays, so text already received is
// still shown.
void hangUpCall(Session& session) {
  abortDial(session.dial);
  endTelnet(session.telnet);
  if (session.socket >= 0) ::close(session.socket);
  session.socket = -1;
  session.callUp = false;
  session.toNetwork.clear();
  session.mode = Mode::Command;
}

}  // namespace Modem
