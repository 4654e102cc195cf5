// The interpreter's grammar as data. Each state lists rows of byte ranges,
// each with an action and the state that follows; the first row that holds a
// byte decides, and a byte no row holds is read as in the state's `otherwise`
// (the text, for most states). A profile (faithful, quiet) is one set of rows
// for every state, made at compile time into a table of 256 transitions a
// state, so the interpreter looks a byte up instead of testing it. The Bbs
// and Vt sets are two more.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"

namespace DisplayEmulator::detail {

enum class Action : uint8_t {
  None,           // the byte moves the parser on, or is dropped
  Print,          // the printable-character step
  Execute,        // a control character takes effect
  CsiEnter,       // ESC [: the parameters start afresh
  Digit,          // a parameter digit; one too many ends the sequence and is shown
  DigitOrIgnore,  // a parameter digit; one too many leaves the sequence to be dropped
  Separator,      // ; ends a parameter
  CsiDispatch,    // a final byte the emulator acts on
  TuneEnter,      // ESC [ M F: a tune begins
  TunePut,        // a byte of the tune; past its bound the tune is dropped
  TuneEnd,        // character 14: the tune is played
  TuneCancel,     // ESC inside a tune: the tune is dropped
  StringEnter,    // a command or control string begins
  StringPut,      // a byte of one, counted; past the bound the string is dropped
  // The Vt set's own (and Bbs's private modes), in vt_functions.cpp.
  VtPrint,            // a byte 0x20-0x7E through the character set chosen
  Utf8Lead,           // a byte of 128 or more: a UTF-8 lead, or a CP437 glyph
  Utf8Continue,       // the next byte of a UTF-8 character's tail
  Utf8Break,          // a byte that ends a UTF-8 character short
  VtExecute,          // a control character as a VT takes it
  VtEscIntermediate,  // ESC and its first intermediate byte: ESC ( and the like
  VtEscMore,          // a further intermediate byte of an ESC sequence
  VtEscDispatch,      // the final right after ESC: ESC 7, ESC M ...
  VtEscFinal,         // the final after intermediates: ESC ( 0 ...
  VtCsiEnter,         // ESC [: the VT's parameters start afresh
  VtCsiPrivate,       // Bbs's ESC [ ?: the VT's parameters, with the marker
  VtDigit,            // a parameter digit
  VtSeparator,        // ; or : ends a parameter
  VtMarker,           // ? > = <: a private marker, or a sequence to drop
  VtCsiIntermediate,  // an intermediate byte of a control sequence
  VtCsiDispatch,      // the final of a control sequence, Vt's meaning
  BbsModeDispatch,    // the final of ESC [ ? ..., Bbs's private modes
};

using State = ParserState;

struct Row {
  uint8_t first = 0, last = 0;
  Action action = Action::None;
  State next = State::Ground;
};

struct StateRows {
  State state;
  std::span<const Row> rows;
  State otherwise = State::Ground;
};

struct Transition {
  Action action;
  State next;
};
using Transitions = std::array<Transition, 256>;
using Table = std::array<Transitions, kParserStates>;

// One list of rows made of several.
template <size_t... N>
constexpr auto joinRows(const std::array<Row, N>&... parts) {
  std::array<Row, (N + ...)> all{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  return all;
}

// The table of a profile. The states are listed with every state's
// `otherwise` before it; each state is listed once, and every state is.
constexpr Table buildTable(std::span<const StateRows> states) {
  Table table{};
  std::array<bool, kParserStates> built{};
  for (const StateRows& s : states) {
    const auto index = static_cast<size_t>(s.state);
    const auto otherwise = static_cast<size_t>(s.otherwise);
    if (built[index]) throw "a state is listed twice";
    const bool complete =
        !s.rows.empty() && s.rows.back().first == 0x00 && s.rows.back().last == 0xFF;
    if (!built[otherwise] && !complete) throw "a state's otherwise is not listed before it";
    for (int byte = 0; byte < 256; ++byte) {
      const auto holds = [byte](const Row& r) { return byte >= r.first && byte <= r.last; };
      const auto row = std::find_if(s.rows.begin(), s.rows.end(), holds);
      table[index][byte] =
          row != s.rows.end() ? Transition{row->action, row->next} : table[otherwise][byte];
    }
    built[index] = true;
  }
  for (const bool b : built)
    if (!b) throw "a state is not listed";
  return table;
}

// The faithful, quiet and Bbs profiles show the bytes above ESC as text, so
// the interpreter writes them without a look at the table.
constexpr bool printsAboveEscape(const Table& table) {
  for (size_t byte = kEscape + 1; byte < 256; ++byte) {
    const Transition t = table[static_cast<size_t>(State::Ground)][byte];
    if (t.action != Action::Print || t.next != State::Ground) return false;
  }
  return true;
}

// In the PC profiles a colour change (ESC [, digits, ;, m) reads as below,
// so the interpreter takes those bytes without a look at the table.
constexpr bool readsColourChanges(const Table& table) {
  auto is = [&](State state, size_t byte, Action action, State next) {
    const Transition t = table[static_cast<size_t>(state)][byte];
    return t.action == action && t.next == next;
  };
  // A digit one too many is the table's to handle, whichever way it goes.
  for (size_t digit = '0'; digit <= '9'; ++digit)
    if (!is(State::ControlSequence, digit, Action::Digit, State::ControlSequence) &&
        !is(State::ControlSequence, digit, Action::DigitOrIgnore, State::ControlSequence))
      return false;
  return is(State::Ground, kEscape, Action::None, State::Escape) &&
         is(State::Escape, '[', Action::CsiEnter, State::ControlSequence) &&
         is(State::ControlSequence, ';', Action::Separator, State::ControlSequence) &&
         is(State::ControlSequence, 'm', Action::CsiDispatch, State::Ground);
}

// The Vt profile's colour changes and the first bytes of its UTF-8 text,
// read as below, likewise.
constexpr bool readsVtColourChanges(const Table& table) {
  auto is = [&](State state, size_t byte, Action action, State next) {
    const Transition t = table[static_cast<size_t>(state)][byte];
    return t.action == action && t.next == next;
  };
  for (size_t byte = 0x80; byte <= 0xFF; ++byte)
    if (!is(State::Ground, byte, Action::Utf8Lead, State::Utf8Tail)) return false;
  for (size_t byte = 0; byte <= 0xFF; ++byte) {
    const bool tail = byte >= 0x80 && byte <= 0xBF;
    if (!is(State::Utf8Tail, byte, tail ? Action::Utf8Continue : Action::Utf8Break,
            tail ? State::Utf8Tail : State::Ground))
      return false;
  }
  for (size_t digit = '0'; digit <= '9'; ++digit)
    if (!is(State::VtSequence, digit, Action::VtDigit, State::VtSequence)) return false;
  return is(State::Ground, kEscape, Action::None, State::Escape) &&
         is(State::Escape, '[', Action::VtCsiEnter, State::VtSequence) &&
         is(State::VtSequence, ';', Action::VtSeparator, State::VtSequence) &&
         is(State::VtSequence, 'm', Action::VtCsiDispatch, State::Ground);
}

// Rows every profile shares.

// The text: the controls act, ESC begins a sequence, every other byte (0 to
// 6, 11, 14 to 26, 28 to 255) is a code page 437 glyph.
inline constexpr std::array kGroundRows = {
    Row{kBell, kLineFeed, Action::Execute, State::Ground},  // BEL BS HT LF
    Row{kFormFeed, kCarriageReturn, Action::Execute, State::Ground},
    Row{kEscape, kEscape, Action::None, State::Escape},
    Row{0x00, 0xFF, Action::Print, State::Ground},
};

// The finals of ESC [ that act, in both profiles.
inline constexpr std::array kCsiFinalRows = {
    Row{'A', 'D', Action::CsiDispatch, State::Ground},  // CUU CUD CUF CUB
    Row{'H', 'H', Action::CsiDispatch, State::Ground},  // CUP
    Row{'J', 'K', Action::CsiDispatch, State::Ground},  // ED EL
    // Music, whatever parameters came before.
    Row{'M', 'M', Action::None, State::MusicIntroducer},
    Row{'f', 'f', Action::CsiDispatch, State::Ground},  // CUP
    Row{'m', 'n', Action::CsiDispatch, State::Ground},  // SGR DSR
    Row{'s', 's', Action::CsiDispatch, State::Ground},  // save cursor
    Row{'u', 'u', Action::CsiDispatch, State::Ground},  // restore cursor
};

// ESC [ ... M: F begins the tune; any other byte ends the sequence and is
// read as text.
inline constexpr std::array kMusicIntroducerRows = {
    Row{'F', 'F', Action::TuneEnter, State::Tune},
};

// Every byte up to character 14 is the tune; ESC drops it and begins anew.
inline constexpr std::array kTuneRows = {
    Row{kShiftOut, kShiftOut, Action::TuneEnd, State::Ground},
    Row{kEscape, kEscape, Action::TuneCancel, State::Escape},
    Row{0x00, 0xFF, Action::TunePut, State::Tune},
};

// The rows of the sets that read sequences through to drop them (quiet, bbs
// and vt).

// A control sequence to be dropped: read to its final.
inline constexpr std::array kIgnoredSequenceRows = {
    Row{0x20, 0x3F, Action::None, State::IgnoredSequence},
    Row{0x40, 0x7E, Action::None, State::Ground},
};

// An operating-system command ends at BEL or ESC \ (a window title).
inline constexpr std::array kCommandRows = {
    Row{kBell, kBell, Action::None, State::Ground},
    Row{kEscape, kEscape, Action::None, State::StringEscape},
    Row{0x00, 0xFF, Action::StringPut, State::Command},
};

// The other strings end at ESC \ alone; a BEL is part of them.
inline constexpr std::array kControlStringRows = {
    Row{kEscape, kEscape, Action::None, State::StringEscape},
    Row{0x00, 0xFF, Action::StringPut, State::ControlString},
};

// ESC \ ends the string; ESC and any other byte end it and begin anew.
inline constexpr std::array kStringEscapeRows = {
    Row{'\\', '\\', Action::None, State::Ground},
};

// The profiles, each in a file of its own.
extern const Table kFaithfulRows;
extern const Table kQuietRows;
extern const Table kBbsRows;
extern const Table kVtRows;

}  // namespace DisplayEmulator::detail
