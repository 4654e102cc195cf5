// Collecting a command line from the bytes the terminal sends in command
// mode. As on a real modem, bytes before "AT" (either case) are passed over,
// so a function key's own character in front of its command does no harm; a
// line end (S3) with no "AT" before it gives nothing at all; backspace (S5)
// edits; "A/" repeats the last command line at once.
#pragma once
#include <cstddef>

#include "modem/modem_settings.h"
#include "runtime/text.h"

namespace Modem {

// Longer lines are still read to their end and then answered ERROR.
constexpr size_t kLongestCommandLine = 255;

struct CommandLineState {
  enum class Stage { Idle, SawA, InLine };
  Stage stage = Stage::Idle;
  Text line;  // the text after "AT" so far
  bool tooLong = false;
  Text lastLine;  // what "A/" repeats
  bool lastTooLong = false;
};

enum class LineEvent {
  None,
  Complete,  // state.line (and state.tooLong) hold the finished line
  Repeat,    // the same, refilled from the last line
};

// One byte typed in command mode. With E1 the echo goes to `echo`.
LineEvent feedCommandByte(CommandLineState& state, unsigned char byte, const Settings& settings,
                          Text& echo);

}  // namespace Modem
