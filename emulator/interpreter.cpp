// The escape-sequence interpreter: one byte at a time, looked up in the
// current profile's table, with the parsing state kept between calls. What
// the grammar is lives in the profiles' rows; what a control or a final does
// lives in control_functions.cpp, and the tune in music_and_report.cpp.
#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "emulator/parser_rows.h"
#include "runtime/console.h"
#include "runtime/procedure.h"

namespace DisplayEmulator {
namespace detail {
namespace {

struct Parser {
  const Table* rows = &kFaithfulRows;
  State state = State::Ground;
  Params params{};
  size_t stringLength = 0;
};
Parser parser;

void perform(Action action, uint8_t code);

// The byte read as if no sequence were open: the sequence ends and the byte
// is text or a control (ESC begins a new sequence).
void readAsText(uint8_t code) {
  const Transition t = (*parser.rows)[static_cast<size_t>(State::Ground)][code];
  parser.state = t.next;
  perform(t.action, code);
}

// The state has already moved on when an action runs, so an action that ends
// in the error trap leaves no sequence half open.
void perform(Action action, uint8_t code) {
  switch (action) {
    case Action::None:
      return;
    case Action::Print:
      printChar(code);
      return;
    case Action::Execute:
      executeControl(code);
      return;
    case Action::CsiEnter:
      parser.params.reset();
      return;
    case Action::Digit:
      if (!parser.params.takeDigit(code)) readAsText(code);
      return;
    case Action::DigitOrIgnore:
      if (!parser.params.takeDigit(code)) parser.state = State::IgnoredSequence;
      return;
    case Action::Separator:
      parser.params.finish();
      return;
    case Action::CsiDispatch:
      dispatchCsi(code, parser.params);
      return;
    case Action::TuneEnter:
      beginTune();
      return;
    case Action::TunePut:
      if (!addToTune(code)) {
        dropTune();
        readAsText(code);
      }
      return;
    case Action::TuneEnd:
      endTune();
      return;
    case Action::TuneCancel:
      dropTune();
      return;
    case Action::StringEnter:
      parser.stringLength = 0;
      return;
    case Action::StringPut:
      if (parser.stringLength < kMaxControlString) {
        ++parser.stringLength;
      } else {
        readAsText(code);
      }
      return;
  }
}

}  // namespace

void resetParser() { parser.state = State::Ground; }

}  // namespace detail

void putChar(int16_t code) {
  using namespace detail;
  const auto byte = static_cast<uint8_t>(code);
  if (parser.state == State::Ground && byte > kEscape) {
    printChar(byte);
    return;
  }
  const Transition t = (*parser.rows)[static_cast<size_t>(parser.state)][byte];
  parser.state = t.next;
  perform(t.action, byte);
}

void putString(const Text& text) {
  for (const char ch : text) {
    Procedure{"putString"}.moveCursor(1, Console::cursorRow());
    putChar(static_cast<uint8_t>(ch));
  }
}

namespace {
SequenceSet chosenSet = SequenceSet::Faithful;
}

void setQuietMode(bool quiet) {
  setSequenceSet(quiet ? SequenceSet::Quiet : SequenceSet::Faithful);
}

// Bbs and Vt read as the quiet set until their own rows exist.
void setSequenceSet(SequenceSet set) {
  chosenSet = set;
  detail::parser.rows = set == SequenceSet::Faithful ? &detail::kFaithfulRows : &detail::kQuietRows;
}

SequenceSet sequenceSet() { return chosenSet; }

bool applicationCursorKeys() { return false; }

std::optional<bool> quietModeNamed(std::string_view name) {
  if (name == "quiet") return true;
  if (name == "faithful") return false;
  return std::nullopt;
}

ParserState parserState() { return detail::parser.state; }

bool drawsOnly(uint8_t byte) {
  switch (detail::parser.state) {
    case ParserState::Ground:
      return byte >= 32 || byte == detail::kBackspace || byte == detail::kTab ||
             byte == detail::kLineFeed || byte == detail::kCarriageReturn ||
             byte == detail::kEscape;
    case ParserState::Escape:
      return byte == '[';
    case ParserState::ControlSequence:
      // Not n (the cursor report) nor M (a tune), nor anything rarer.
      return (byte >= '0' && byte <= '9') || byte == ';' || byte == 'm' || byte == 'H' ||
             byte == 'f' || byte == 'J' || byte == 'K' || (byte >= 'A' && byte <= 'D') ||
             byte == 's' || byte == 'u';
    default:
      return false;
  }
}

bool keepsRowsAbove(uint8_t byte, int16_t row) {
  using detail::theScreen;
  const Screen& s = theScreen;
  // A character stored at the cursor, and the move to the next row after a
  // full one, stay on the cursor's rows unless the window scrolls.
  const bool storesBelow =
      s.cursorRow >= row && (s.cursorRow < s.winBottom || s.cursorCol < s.winRight);
  switch (detail::parser.state) {
    case ParserState::Ground:
      if (byte > detail::kEscape) return storesBelow;
      if (byte == detail::kLineFeed) return s.cursorRow < s.winBottom;
      return byte == detail::kBackspace || byte == detail::kTab ||
             byte == detail::kCarriageReturn || byte == detail::kEscape;
    case ParserState::Escape:
      return byte == '[';
    case ParserState::ControlSequence:
      // A digit beyond what a parameter holds is shown as text.
      if (byte >= '0' && byte <= '9') return storesBelow;
      if (byte == 'K') return s.cursorRow >= row;
      return byte == ';' || byte == 'm' || byte == 'H' || byte == 'f' ||
             (byte >= 'A' && byte <= 'D') || byte == 's' || byte == 'u';
    default:
      return false;
  }
}

size_t controlStringLength() { return detail::parser.stringLength; }

}  // namespace DisplayEmulator
