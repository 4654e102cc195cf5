/*
 * Gathers command lines one byte a call; the caller's state carries the stage from one byte to the
 * next. Ordinary bytes move it from "A" to "T" to the text, and a rub-out steps back the same way.
 * A finished line stays in the state until the next "AT" or "A/" replaces it.
 */
#include "modem/command_line.h"

namespace Modem {
namespace {

bool isA(unsigned char c) { return c == 'A' || c == 'a'; }
bool isT(unsigned char c) { return c == 'T' || c == 't'; }

void echoErase(Text& echo, const Settings& settings) {
  if (!settings.echo) return;
  const char bs = static_cast<char>(settings.s[Register::Backspace]);
  echo += bs;
  echo += ' ';
  echo += bs;
}

}  // namespace

LineEvent feedCommandByte(CommandLineState& state, unsigned char byte, const Settings& settings,
                          Text& echo) {
  using Stage = CommandLineState::Stage;
  const unsigned char lineEnd = settings.s[Register::LineEnd];
  const unsigned char backspace = settings.s[Register::Backspace];

  // DEL rubs out too: the vt profile's Backspace key sends it.
  if (byte == backspace || byte == 127) {
    // Returns before the ordinary echo below. In Idle nothing is erased, so rubbing out stops at
    // the "A".
    switch (state.stage) {
      case Stage::Idle:
        break;
      case Stage::SawA:
        state.stage = Stage::Idle;
        echoErase(echo, settings);
        break;
      case Stage::InLine:
        if (state.line.empty()) {
          // With no text left the "T" goes, and a new "T" is awaited.
          state.stage = Stage::SawA;
        } else {
          state.line.pop_back();
        }
        echoErase(echo, settings);
        break;
    }
    return LineEvent::None;
  }

  if (settings.echo) echo += static_cast<char>(byte);

  switch (state.stage) {
    case Stage::Idle:
      if (isA(byte)) state.stage = Stage::SawA;
      return LineEvent::None;
    case Stage::SawA:
      if (isT(byte)) {
        state.stage = Stage::InLine;
        state.line.clear();
        state.tooLong = false;
      } else if (byte == '/') {
        state.stage = Stage::Idle;
        // Needs no line end. The length flag comes back too, so an overlong line repeats as
        // overlong.
        state.line = state.lastLine;
        state.tooLong = state.lastTooLong;
        return LineEvent::Repeat;
      } else if (!isA(byte)) {
        state.stage = Stage::Idle;
      }
      return LineEvent::None;
    case Stage::InLine:
      // Must precede the control-character test, which would swallow a line end such as 13.
      if (byte == lineEnd) {
        state.stage = Stage::Idle;
        state.lastLine = state.line;
        state.lastTooLong = state.tooLong;
        return LineEvent::Complete;
      }
      // Other control characters are not part of a command.
      if (byte < 32 || byte == 127) return LineEvent::None;
      if (state.line.size() < kLongestCommandLine) {
        state.line += static_cast<char>(byte);
      } else {
        state.tooLong = true;
      }
      return LineEvent::None;
  }
  return LineEvent::None;
}

}  // namespace Modem
