// The terminal loop. A pass never waits: page 0, the status line, the received
// bytes to the display emulator, at most one key to the line or to a command.
// A pass takes one byte, and while more wait and no key does, as many more as
// the line allows whose drawing comes out as it would one byte a pass.
#include "core/call_end.h"
#include "core/closed_line.h"
#include "core/core_screens.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "core/status_line.h"
#include "emulator/display_emulator.h"
#include "host/keyboard.h"
#include "host/serial_line.h"
#include "runtime/console.h"
#include "runtime/line_capture.h"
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
    kProc.call(DisplayEmulator::putString, Text(1, static_cast<char>(byte)));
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
void sendKey(const Text& key) {
  const int error = kProc.callError(SerialLine::send, key, false);
  if (error == 0) session.sendNoticeShown = false;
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

// Writes the capture when it is due; a write that failed stopped it, and
// the user hears of it once.
void keepCaptureUp(bool tookByte) {
  LineCapture::keepUp(tookByte);
  const std::string failure = LineCapture::takeFailure();
  if (!failure.empty())
    notice(cp437("Capture stopped: " + failure + " (" + LineCapture::path() + ")"));
}

// Takes one byte from the line to the emulator: the byte, or -1 when none
// was taken.
int takeByte() {
  const Text data = kProc.valueOr(Text(), SerialLine::read, 1);
  if (data.empty()) return -1;
  const auto byte = static_cast<unsigned char>(data[0]);
  if (LineCapture::active()) LineCapture::record(byte);
  relay(byte);
  watchCallEnd(byte);
  return byte;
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

// The next byte goes in the same pass when it only draws (no reply, sound or
// tune) and the console cursor stands where it may be put back.
bool nextByteJoins() {
  uint8_t next;
  return SerialLine::isOpen() && SerialLine::peek(next) && DisplayEmulator::drawsOnly(next) &&
         Console::cursorRow() <= 23;
}

// Takes the bytes of a pass from the line to the emulator; true when it took
// any.
bool receive() {
  if (!SerialLine::isOpen()) {
    noticeClosedLine();
    return false;
  }
  session.lineNoticeShown = false;
  if (!kProc.test(SerialLine::dataWaiting)) return false;
  int last = takeByte();
  if (last < 0) return false;
  const int batch = SerialLine::passBatch();
  if (batch <= 1 || !nextByteJoins() || Console::keyWaiting()) return true;
  int taken = 1;
  do {
    // Between two bytes a pass of their own draws the status line again,
    // which changes nothing while its rows stand as it left them (the
    // clock's reading is the pass's).
    if (!statusLineStands()) drawStatusLineAround();
    const int byte = takeByte();
    if (byte < 0) break;
    last = byte;
  } while (++taken < batch && nextByteJoins());
  // A pass that drew only a carriage return or a backspace ends in the
  // status line's colours.
  if (last == 13 || last == 8) kProc.setColours(14, 1);
  return true;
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
void typed(const Text& key) {
  const uint8_t held =
      Console::modifiersHeld() | (Console::shiftHeld() ? KeyModifier::Shift : uint8_t{0});
  const Text bytes = activeProfile().keyBytes(key, held);
  if (!bytes.empty() && SerialLine::isOpen()) sendKey(bytes);
  if (session.localEcho && !activeProfile().commandKeysSend && !bytes.empty()) echoLocally(key);
}

}  // namespace

Screen terminalPass() {
  drawStatusLineAround();
  const bool tookByte = receive();
  if (LineCapture::busy()) keepCaptureUp(tookByte);
  watchCarrier();

  const Text key = kProc.pollKey();
  if (key.empty()) return Screen::TerminalLoop;
  const std::optional<KeyCommand> command = commandForKey(key, Console::shiftHeld());
  if (command && command->use == KeyUse::OpensOnly) return command->screen;
  typed(key);
  return command ? command->screen : Screen::TerminalLoop;
}

Screen terminalLoop() {
  for (;;) {
    const Screen next = terminalPass();
    if (next == Screen::TerminalLoop) continue;
    // The capture is on disk before another screen (a shell, a transfer)
    // takes over.
    LineCapture::flush();
    return next;
  }
}
