// The terminal loop. A pass never waits: page 0, the status line, the received
// bytes to the display emulator, at most one key to the line or to a command.
// A pass takes one byte, and while more wait and no key does, as many more as
// the line allows whose drawing comes out as it would one byte a pass. Every
// byte from the line passes the Zmodem detector first (core/zmodem_start.h),
// which holds back what may be the start of a host's Zmodem header.
#include "core/call_end.h"
#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "core/status_line.h"
#include "core/zmodem_start.h"
#include "emulator/display_emulator.h"
#include "host/keyboard.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/line_capture.h"
#include "runtime/line_log.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"terminalLoop"};

void backspaceConsoleCursor() {
  // The cursor's queries never fail; only the move can be refused.
  if (Console::cursorColumn() == 1) {
    const int row = Console::cursorRow();
    if (row > 1) kProc.moveCursor(row - 1, 80);
  } else {
    kProc.moveCursor(Console::cursorRow(), Console::cursorColumn() - 1);
  }
}

void relay(unsigned char byte) {
  if (byte == 13) {
    kProc.call(DisplayEmulator::putChar, 13);
  } else if (byte == 8) {
    backspaceConsoleCursor();
    kProc.call(DisplayEmulator::putChar, 8);
  } else {
    kProc.setColours(11, 0);
    kProc.call(DisplayEmulator::putStringChar, byte);
    kProc.setColours(11, 0);
  }
}

// A notice in the terminal's text, on a fresh row below row 1, which the
// status line covers.
void notice(const Text& text) {
  const DisplayEmulator::View& e = DisplayEmulator::view();
  if (e.cursorCol != e.winLeft || e.cursorRow == 1) kProc.call(DisplayEmulator::putString, "\r\n");
  kProc.call(DisplayEmulator::putString, text + "\r\n");
}

// A key to the line. A line that does not take it times out once; the host
// then drops the keys behind it at once, without waiting, until the line
// takes one again. The user is told once.
// `logged`: the key is typing (not a command's), for a log that keeps it.
void sendKey(const Text& key, bool logged) {
  const int error = kProc.callError(SerialLine::send, key, false);
  if (error == 0) session.sendNoticeShown = false;
  if (error == 0 && logged && LineLog::active()) LineLog::typed(key);
  if (error != HostErrorNumber::DeviceTimeout || session.sendNoticeShown) return;
  session.sendNoticeShown = true;
  notice(session.comSpec + ": " + hostErrorText(HostErrorNumber::DeviceTimeout) +
         ", keys not sent");
}

// Tells the user once, in the terminal's text, that the line is closed.
void noticeClosedLine() {
  if (session.lineNoticeShown) return;
  session.lineNoticeShown = true;
  notice(closedLineNotice());
}

// Writes the capture and the log when they are due; a write that failed
// stopped one, and the user hears of it once.
void keepCaptureUp(bool tookByte) {
  LineCapture::keepUp(tookByte);
  const std::string failure = LineCapture::takeFailure();
  if (!failure.empty())
    notice(cp437("Capture stopped: " + failure + " (" + LineCapture::path() + ")"));
}

void keepLogUp(bool tookByte) {
  LineLog::keepUp(tookByte);
  const std::string failure = LineLog::takeFailure();
  if (!failure.empty()) notice(cp437("Log stopped: " + failure + " (" + LineLog::path() + ")"));
}

// In the vt profile the host's characters are UTF-8, and the log keeps them.
bool logsUtf8() { return DisplayEmulator::sequenceSet() == DisplayEmulator::SequenceSet::Vt; }

// What taking a byte came to, when it drew none.
constexpr int kNone = -1;     // no byte was taken
constexpr int kHeld = -2;     // the Zmodem detector holds it: a header may follow
constexpr int kStarted = -3;  // it completed a Zmodem header: the transfer starts

// How long held bytes wait for the rest of a header before they are drawn:
// longer than the gaps within one header on the slowest line.
constexpr float kHoldSeconds = 0.2f;

int draw(unsigned char byte) {
  relay(byte);
  watchCallEnd(byte);
  return byte;
}

int drawWaiting() {
  const auto byte = static_cast<unsigned char>(session.toDraw[0]);
  session.toDraw.erase(0, 1);
  return draw(byte);
}

// Takes the next byte to the emulator: one that waits to be drawn, else the
// line's, which the Zmodem detector sees first. The byte drawn, or kNone,
// kHeld or kStarted.
int takeByte() {
  if (!session.toDraw.empty()) return drawWaiting();
  const int taken = kProc.valueOr(kNone, [] {
    uint8_t waiting;
    if (SerialLine::take(waiting)) return static_cast<int>(waiting);
    const Text data = SerialLine::read(1);
    return data.empty() ? kNone : static_cast<int>(static_cast<unsigned char>(data[0]));
  });
  if (taken == kNone) return kNone;
  const auto byte = static_cast<unsigned char>(taken);
  if (LineCapture::active()) LineCapture::record(byte);
  if (LineLog::active()) LineLog::received(byte, logsUtf8());
  if (!session.zmodemAuto || session.zmodemStart.passesThrough(byte)) return draw(byte);
  ZmodemStart::Step step = session.zmodemStart.feed(byte);
  if (step.started != ZmodemStart::Kind::None) {
    session.zmodemHeader = session.zmodemStart.header();
    session.zmodemStarted = step.started;
    return kStarted;
  }
  if (session.zmodemStart.holding()) session.zmodemHeldAt = Clock::secondsSinceMidnight();
  if (step.released.empty()) return kHeld;
  session.toDraw = std::move(step.released);
  return drawWaiting();
}

// Held bytes whose header never came are drawn once the line has been
// quiet for a while since the last of them (or the clock passed midnight meanwhile).
void releaseStaleHold() {
  if (!session.zmodemStart.holding() || !session.toDraw.empty()) return;
  uint8_t next;
  if (SerialLine::peek(next)) return;
  const float held = Clock::secondsSinceMidnight() - session.zmodemHeldAt;
  if (held >= 0 && held < kHoldSeconds) return;
  session.toDraw = session.zmodemStart.release();
}

// What a pass does before it receives: page 0, the status line over row 1,
// the console cursor back where it stood.
void drawStatusLineAround() {
  kProc.selectPages(0, 0);
  kProc.read(session.terminalRow, Console::cursorRow);
  kProc.read(session.terminalColumn, Console::cursorColumn);
  drawStatusLine(echoLabel(echoShown()));
  kProc.setTextArea(1, 23);
  kProc.moveCursor(session.terminalRow, session.terminalColumn);
}

// Whether taking the next byte draws only (no reply, sound or tune), and
// that byte. A byte the Zmodem detector holds draws nothing; one that lets
// held bytes go draws the first of them, a pad, and the rest wait in their
// turn.
bool nextTakeDrawsOnly(uint8_t& next) {
  if (!session.toDraw.empty()) {
    next = static_cast<uint8_t>(session.toDraw[0]);
    return DisplayEmulator::drawsOnly(next);
  }
  return SerialLine::peek(next) && DisplayEmulator::drawsOnly(next);
}

// The next byte goes in the same pass when it only draws and the console
// cursor stands where it may be put back.
bool nextByteJoins(uint8_t& next) {
  return SerialLine::isOpen() && nextTakeDrawsOnly(next) && Console::cursorRow() <= 23;
}

// A line waiting for its device opens it again as soon as it is back, and
// says so once; nothing is sent.
bool lineBack() {
  if (!SerialLine::waiting() || !SerialLine::reopenIfBack()) return false;
  notice(lineBackNotice(session.lineWasOpen));
  session.lineWasOpen = true;
  session.lineFailure = 0;
  session.sendNoticeShown = false;
  return true;
}

// Takes the bytes of a pass from the line to the emulator: kNone when it
// took none, kStarted when they completed a Zmodem header, else what the
// last one came to.
int receive() {
  if (!SerialLine::isOpen() && !lineBack()) {
    noticeClosedLine();
    return kNone;
  }
  session.lineNoticeShown = false;
  releaseStaleHold();
  if (session.toDraw.empty() && !kProc.test(SerialLine::dataWaiting)) return kNone;
  int last = takeByte();
  if (last == kNone || last == kStarted) return last;
  const int batch = SerialLine::passBatch();
  uint8_t next;
  if (batch <= 1 || !nextByteJoins(next) || Console::keyWaiting()) return last;
  int taken = 1;
  // Whether the status line's rows are known to stand as its last drawing
  // left them: not after the first byte, which may have changed them.
  bool standing = false;
  do {
    // Between two bytes a pass of their own draws the status line again,
    // which changes nothing while its rows stand as it left them (the
    // clock's reading is the pass's).
    if (!standing && !statusLineStands()) drawStatusLineAround();
    // `next` is the byte drawn unless the Zmodem detector holds bytes or
    // lets held ones go, which may be other bytes.
    const int endRow = statusLineEndRow();
    standing = endRow > 0 && session.toDraw.empty() && !session.zmodemStart.holding() &&
               DisplayEmulator::keepsRowsAbove(next, static_cast<int16_t>(endRow));
    const int byte = takeByte();
    if (byte == kNone) break;
    last = byte;
    if (byte == kStarted) return last;
  } while (++taken < batch && nextByteJoins(next));
  // A pass that drew no ordinary byte last (a carriage return, a
  // backspace, or one the detector holds) ends in the status line's colours.
  if (last == 13 || last == 8 || last == kHeld) kProc.setColours(14, 1);
  return last;
}

// The screen of a Zmodem start: a sender's header starts the download, a
// receiver's opens the upload's file-name prompt.
Screen zmodemScreen() {
  return session.zmodemStarted == ZmodemStart::Kind::Download ? Screen::ZmodemDownload
                                                              : Screen::ZmodemUpload;
}

// Orvane's local echo: the typed character drawn as if the host had sent it
// back, Enter as a new line.
void echoLocally(const Text& key) {
  if (key.size() != 1) return;
  const auto ch = static_cast<unsigned char>(key[0]);
  if (ch == 13) {
    relay(13);
    relay(10);
  } else if (ch >= 32 || ch == 8 || ch == 9) {
    relay(ch);
  }
}

// A typed key to the line as the profile sends it.
void typed(const Text& key, bool logged) {
  const uint8_t held =
      Console::modifiersHeld() | (Console::shiftHeld() ? KeyModifier::Shift : uint8_t{0});
  const Text bytes = activeProfile().keyBytes(key, held);
  if (!bytes.empty() && SerialLine::isOpen()) sendKey(bytes, logged);
  if (session.localEcho && !activeProfile().commandKeysSend && !bytes.empty()) echoLocally(key);
}

}  // namespace

Screen terminalPass() {
  drawStatusLineAround();
  const int received = receive();
  if (LineCapture::busy()) keepCaptureUp(received != kNone);
  if (LineLog::busy()) keepLogUp(received != kNone);
  watchCarrier();
  if (received == kStarted) return zmodemScreen();

  const Text key = kProc.pollKey();
  if (key.empty()) return Screen::TerminalLoop;
  const std::optional<KeyCommand> command = commandForKey(key, Console::shiftHeld());
  if (command && command->use == KeyUse::OpensOnly) return command->screen;
  typed(key, !command);
  return command ? command->screen : Screen::TerminalLoop;
}

Screen terminalLoop() {
  for (;;) {
    const Screen next = terminalPass();
    if (next == Screen::TerminalLoop) continue;
    // The capture is on disk before another screen (a shell, a transfer)
    // takes over.
    LineCapture::flush();
    LineLog::flush();
    return next;
  }
}
