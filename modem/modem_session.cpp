#include "modem/modem_session.h"

#include "modem/command_parser.h"

namespace Modem {
namespace {

void result(Session& session, ResultCode code) {
  session.toTerminal += formatResult(code, session.settings, session.options.lineSpeed);
}

void goOnline(Session& session, double now) {
  session.mode = Mode::Online;
  result(session, ResultCode::Connect);
  startEscapeWatch(session.escape, guardSeconds(session.settings),
                   session.settings.s[Register::EscapeChar], now);
  startPacer(session.pacer, session.options.pace, session.options.lineSpeed, now);
}

void sendData(Session& session, const Text& data) {
  if (data.empty() || !session.callUp) return;
  session.link.kind->send(session.link, data.data(), data.size());
}

// The longest answer a question takes; what is typed beyond it is dropped.
constexpr size_t kLongestAnswer = 1024;

// The dial has ended without a call: the result, back in command mode.
void dialEnded(Session& session, ResultCode code) {
  wipe(session.answer);
  abortDial(session.dial);
  hangUpLink(session.link);
  session.mode = Mode::Command;
  result(session, code);
}

void advanceHandshake(Session& session, double now) {
  switch (session.link.kind->advance(session.link, session.toTerminal)) {
    case LinkStep::Connecting:
      if (!session.link.question.open && now >= session.dial.deadline)
        dialEnded(session, ResultCode::NoAnswer);
      break;
    case LinkStep::Up:
      session.callUp = true;
      goOnline(session, now);
      break;
    case LinkStep::Failed:
      dialEnded(session, ResultCode::NoCarrier);
      break;
  }
}

// What the call tells the far side: what the terminal's side said last.
TerminalFacts terminalFacts(Session& session) {
  TerminalFacts facts;
  if (!session.options.status) return facts;
  session.options.status->terminal(session.terminalType, facts.columns, facts.rows);
  facts.type = session.terminalType.c_str();
  return facts;
}

void connectionMade(Session& session, double now) {
  const int socket = session.dial.socket;
  session.dial.socket = -1;
  abortDial(session.dial);
  // The handshake has S7 of its own.
  session.dial.deadline = now + session.settings.s[Register::CarrierWait];
  TerminalFacts terminal = terminalFacts(session);
  terminal.speed = session.options.lineSpeed;
  // The escape gives up a call at a question as it leaves one on line.
  startEscapeWatch(session.escape, guardSeconds(session.settings),
                   session.settings.s[Register::EscapeChar], now);
  startLink(session.link, session.dialling, socket, terminal);
  advanceHandshake(session, now);
}

void startDialling(Session& session, const DialTarget& target, double now) {
  session.dialling = target;
  session.lastDialled = target;
  session.mode = Mode::Dialling;
  session.dialJustStarted = true;
  DialTarget route = target;
  target.kind->route(route);
  startDial(session.dial, route, now + session.settings.s[Register::CarrierWait]);
  checkTimers(session, now);
}

// The characters the terminal's function keys send before their command
// (F8 247 up to F1 254). One typed at a question gives the call up as Esc
// does, as any key does while the modem dials: F5's "+++" and "ATH" that
// follow then find the modem in command mode rather than going to the far
// side as a password.
constexpr unsigned char kFunctionKeyFirst = 247, kFunctionKeyLast = 254;

// A key typed while the handshake asks: a line of answer, echoed unless it is
// a secret. Esc or a function key gives the call up.
void answerByte(Session& session, unsigned char byte, double now) {
  Link& link = session.link;
  const bool echo = !link.question.secret;
  if (byte >= kFunctionKeyFirst && byte <= kFunctionKeyLast) byte = 27;
  switch (byte) {
    case 27:
      wipe(session.answer);
      session.toTerminal += "\r\n";
      dialEnded(session, ResultCode::NoCarrier);
      return;
    case '\r': {
      link.question = Question{};
      session.toTerminal += "\r\n";
      link.kind->answer(link, session.answer);
      wipe(session.answer);
      session.dial.deadline = now + session.settings.s[Register::CarrierWait];
      advanceHandshake(session, now);
      return;
    }
    case 8:
    case 127:
      if (session.answer.empty()) return;
      session.answer.pop_back();
      if (echo) session.toTerminal += "\b \b";
      return;
    default:
      if (byte < ' ' || session.answer.size() >= kLongestAnswer) return;
      // Room for the longest answer at once: a secret is never copied as
      // its text grows.
      session.answer.reserve(kLongestAnswer);
      session.answer += static_cast<char>(byte);
      if (echo) session.toTerminal += static_cast<char>(byte);
  }
}

void runLine(Session& session, double now) {
  ModemFacts facts;
  facts.lineSpeed = session.options.lineSpeed;
  facts.pace = session.options.pace;
  facts.callUp = session.callUp;
  facts.lastDialled = session.lastDialled;
  const CommandOutcome outcome = runCommandLine(
      session.commandLine.line, session.commandLine.tooLong, session.settings, facts);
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
  session.toTerminal += echo;
  if (event != LineEvent::None) runLine(session, now);
}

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
        if (session.link.question.open) {
          // F5 in bbs and vt: no character of its own, only the escape
          // and ATH, which must not end up in the answer.
          if (escapeByte(session.escape, byte, now) == EscapeStep::Escaped) {
            answerByte(session, 27, now);
            commandByte(session, byte, now);
          } else {
            answerByte(session, byte, now);
          }
        } else if (!session.dialJustStarted) {  // not typed together with the command
          dialEnded(session, ResultCode::NoCarrier);
        }
        break;
      case Mode::Online:
        if (escapeByte(session.escape, byte, now) == EscapeStep::Escaped) {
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

Received readNetwork(Session& session, size_t most) {
  return session.link.kind->receive(session.link, most, session.toTerminal);
}

void carrierLost(Session& session) {
  hangUpCall(session);
  result(session, ResultCode::NoCarrier);
}

void checkTimers(Session& session, double now) {
  if (session.mode == Mode::Online && escapeDue(session.escape, now)) {
    escapeToCommandMode(session);
  }
  if (session.mode != Mode::Dialling) return;
  if (session.link.socket >= 0) {
    if (!session.link.question.open)
      advanceHandshake(session, now);
    else if (escapeDue(session.escape, now))
      answerByte(session, 27, now);
    return;
  }
  switch (advanceDial(session.dial, now)) {
    case DialStatus::InProgress:
      break;
    case DialStatus::Connected:
      connectionMade(session, now);
      break;
    case DialStatus::Busy:
      dialEnded(session, ResultCode::Busy);
      break;
    case DialStatus::NoAnswer:
      dialEnded(session, ResultCode::NoAnswer);
      break;
    case DialStatus::NoCarrier:
      dialEnded(session, ResultCode::NoCarrier);
      break;
  }
}

void hangUpCall(Session& session) {
  wipe(session.answer);
  abortDial(session.dial);
  hangUpLink(session.link);
  session.callUp = false;
  session.mode = Mode::Command;
}

}  // namespace Modem
