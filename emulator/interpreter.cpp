// The escape-sequence interpreter: one byte at a time, looked up in the
// current profile's table, with the parsing state kept between calls. What
// the grammar is lives in the profiles' rows; what a control or a final does
// lives in control_functions.cpp, and the tune in music_and_report.cpp.
#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"
#include "emulator/parser_rows.h"
#include "emulator/vt_internal.h"
#include "runtime/console.h"
#include "runtime/procedure.h"
#include "runtime/video.h"

namespace DisplayEmulator {
namespace detail {
namespace {

struct Parser {
  const Table* rows = &kFaithfulRows;
  // The Vt set; the others show the text above ESC as CP437 glyphs and read
  // colour changes as the PC did, so those bytes need no look at the table.
  bool vt = false;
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
    case Action::VtPrint:
      vt::printAscii(code);
      return;
    case Action::Utf8Lead:
      if (!vt::utf8Lead(code)) parser.state = State::Ground;
      return;
    case Action::Utf8Continue:
      switch (vt::utf8Continue(code)) {
        case vt::Tail::More:
          return;
        case vt::Tail::Done:
          parser.state = State::Ground;
          return;
        case vt::Tail::Broken:
          readAsText(code);
          return;
      }
      return;
    case Action::Utf8Break:
      vt::utf8Break();
      readAsText(code);
      return;
    case Action::VtExecute:
      vt::execute(code);
      return;
    case Action::VtEscIntermediate:
      vt::escIntermediate(code);
      return;
    case Action::VtEscMore:
      vt::escMore();
      return;
    case Action::VtEscDispatch:
      vt::escDispatch(code);
      return;
    case Action::VtEscFinal:
      vt::escFinal(code);
      return;
    case Action::VtCsiEnter:
      vt::csiEnter();
      return;
    case Action::VtCsiPrivate:
      // ESC [ ? after parameters is no private mode.
      if (parser.params.count > 0 || parser.params.digits) {
        parser.state = State::IgnoredSequence;
        return;
      }
      vt::csiEnter();
      vt::csiMarker(code);
      return;
    case Action::VtDigit:
      vt::csiDigit(code);
      return;
    case Action::VtSeparator:
      vt::csiSeparator();
      return;
    case Action::VtMarker:
      vt::csiMarker(code);
      return;
    case Action::VtCsiIntermediate:
      vt::csiIntermediate(code);
      return;
    case Action::VtCsiDispatch:
      vt::csiDispatch(code);
      return;
    case Action::BbsModeDispatch:
      vt::bbsModeDispatch(code);
      return;
  }
}

// The byte as the profile's table reads it.
void readByTable(uint8_t byte) {
  const Transition t = (*parser.rows)[static_cast<size_t>(parser.state)][byte];
  parser.state = t.next;
  perform(t.action, byte);
}

// The Vt set's text and colour changes past the table, as putChar takes the
// PC sets'.
void putVtChar(uint8_t byte) {
  if (parser.state == State::Ground) {
    if (byte > kEscape && byte < 0x7F) {
      vt::printAscii(byte);
      return;
    }
    if (byte >= 0x80) {
      parser.state = State::Utf8Tail;
      if (!vt::utf8Lead(byte)) parser.state = State::Ground;
      return;
    }
    if (byte == kEscape) {
      parser.state = State::Escape;
      return;
    }
  } else if (parser.state == State::VtSequence) {
    if (byte >= '0' && byte <= '9') {
      vt::csiDigit(byte);
      return;
    }
    if (byte == ';') {
      vt::csiSeparator();
      return;
    }
    if (byte == 'm') {
      parser.state = State::Ground;
      vt::csiDispatch(byte);
      return;
    }
  } else if (parser.state == State::Escape && byte == '[') {
    parser.state = State::VtSequence;
    vt::csiEnter();
    return;
  } else if (parser.state == State::Utf8Tail && (byte < 0x80 || byte > 0xBF)) {
    // CP437 art read as UTF-8 breaks a character at nearly every byte.
    parser.state = State::Ground;
    vt::utf8Break();
    putVtChar(byte);
    return;
  }
  readByTable(byte);
}

}  // namespace

void resetParser() { parser.state = State::Ground; }

}  // namespace detail

void putChar(int16_t code) {
  using namespace detail;
  const auto byte = static_cast<uint8_t>(code);
  if (parser.vt) {
    putVtChar(byte);
    return;
  }
  // Text and colour changes are nearly all of what ANSI art holds. These
  // paths set no state the table would not, and only a constant one.
  if (parser.state == State::Ground) {
    if (byte > kEscape) {
      printChar(byte);
      return;
    }
    if (byte == kEscape) {
      parser.state = State::Escape;
      return;
    }
  } else if (parser.state == State::ControlSequence) {
    if (byte >= '0' && byte <= '9') {
      if (parser.params.takeDigit(byte)) return;
    } else if (byte == ';') {
      parser.params.finish();
      return;
    } else if (byte == 'm') {
      parser.state = State::Ground;
      selectRendition(parser.params);
      return;
    }
  } else if (parser.state == State::Escape && byte == '[') {
    parser.state = State::ControlSequence;
    parser.params.reset();
    return;
  }
  readByTable(byte);
}

void putStringChar(uint8_t ch) {
  Procedure{"putString"}.moveCursor(1, Console::cursorRow());
  putChar(ch);
}

void putString(const Text& text) {
  for (const char ch : text) putStringChar(static_cast<uint8_t>(ch));
}

namespace {
SequenceSet chosenSet = SequenceSet::Faithful;
}

void setQuietMode(bool quiet) {
  setSequenceSet(quiet ? SequenceSet::Quiet : SequenceSet::Faithful);
}

void setSequenceSet(SequenceSet set) {
  using namespace detail;
  const bool wasPc = chosenSet == SequenceSet::Faithful || chosenSet == SequenceSet::Quiet;
  chosenSet = set;
  switch (set) {
    case SequenceSet::Faithful:
      parser.rows = &kFaithfulRows;
      break;
    case SequenceSet::Quiet:
      parser.rows = &kQuietRows;
      break;
    case SequenceSet::Bbs:
      parser.rows = &kBbsRows;
      break;
    case SequenceSet::Vt:
      parser.rows = &kVtRows;
      break;
  }
  parser.vt = set == SequenceSet::Vt;
  const bool pc = set == SequenceSet::Faithful || set == SequenceSet::Quiet;
  vt::setReportsFromWindow(!pc);
  // The video's blink switch and cursor are the Bbs and Vt sets' (the cursor
  // shown where the emulator's stands); the PC ones find them as the
  // program started.
  if (!pc) {
    vt::reset();
    Video::setBlinkEnabled(true);
    Video::followCursorCell(&theScreen.cursorCell);
    Video::setCursorShown(true);
  } else if (!wasPc) {
    Video::setBlinkEnabled(true);
    Video::followCursorCell(nullptr);
    Video::setCursorShown(false);
  }
}

SequenceSet sequenceSet() { return chosenSet; }

bool applicationCursorKeys() {
  return chosenSet == SequenceSet::Vt && detail::vt::applicationCursorKeys();
}

bool cursorWanted() {
  return chosenSet != SequenceSet::Faithful && chosenSet != SequenceSet::Quiet &&
         detail::vt::cursorWanted();
}

std::optional<bool> quietModeNamed(std::string_view name) {
  if (name == "quiet") return true;
  if (name == "faithful") return false;
  return std::nullopt;
}

ParserState parserState() { return detail::parser.state; }

namespace {
bool plainControl(uint8_t byte) {
  using namespace detail;
  return byte == kBackspace || byte == kTab || byte == kLineFeed || byte == kCarriageReturn;
}

// The Vt set: a bell sounds, ESC [ c and ESC [ n answer; the rest draws,
// moves, sets modes or is dropped.
bool vtDrawsOnly(uint8_t byte) {
  using namespace detail;
  switch (parser.state) {
    case ParserState::Ground:
    case ParserState::Utf8Tail:
      return byte != kBell;
    case ParserState::Escape:
    case ParserState::EscapeIntermediate:
      return byte == '[' || (byte >= 0x20 && byte <= 0x7E && byte != ']' && byte != 'P' &&
                             byte != 'X' && byte != '^' && byte != '_');
    case ParserState::VtSequence:
      if (byte < 0x20) return plainControl(byte) || byte == kEscape;
      return byte != 'c' && byte != 'n' && byte < 0x7F;
    default:
      return false;
  }
}
}  // namespace

bool drawsOnly(uint8_t byte) {
  if (chosenSet == SequenceSet::Vt) return vtDrawsOnly(byte);
  switch (detail::parser.state) {
    case ParserState::Ground:
      return byte >= 32 || plainControl(byte) || byte == detail::kEscape;
    case ParserState::Escape:
      return byte == '[';
    case ParserState::ControlSequence:
      // Not n (the cursor report) nor M (a tune), nor anything rarer.
      return (byte >= '0' && byte <= '9') || byte == ';' || byte == 'm' || byte == 'H' ||
             byte == 'f' || byte == 'J' || byte == 'K' || (byte >= 'A' && byte <= 'D') ||
             byte == 's' || byte == 'u' || (chosenSet == SequenceSet::Bbs && byte == '?');
    case ParserState::VtSequence:
      // Bbs's ESC [ ? ...: the modes it sets only draw.
      return (byte >= '0' && byte <= '9') || byte == ';' || byte == 'h' || byte == 'l';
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
