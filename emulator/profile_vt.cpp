// The Vt profile: what Unix hosts and serial consoles send to an xterm-like
// terminal. Text is UTF-8 (a byte that is not is a CP437 glyph); ESC and the
// control sequences take their VT meanings (ESC [ M deletes lines; there is
// no music); what the profile does not act on is read to its end and
// dropped, as in the quiet profile.
#include "emulator/parser_rows.h"

namespace DisplayEmulator::detail {
namespace {

// The controls a VT acts on; the other C0 bytes and DEL are dropped.
constexpr std::array kGroundRows = {
    Row{kBell, kCarriageReturn, Action::VtExecute, State::Ground},    // BEL BS HT LF VT FF CR
    Row{kShiftOut, kShiftOut + 1, Action::VtExecute, State::Ground},  // SO SI
    Row{kEscape, kEscape, Action::None, State::Escape},
    Row{0x20, 0x7E, Action::VtPrint, State::Ground},
    Row{0x80, 0xFF, Action::Utf8Lead, State::Utf8Tail},
    Row{0x00, 0xFF, Action::None, State::Ground},
};

// A tail byte takes the character on; any other ends it short (its bytes are
// CP437 glyphs) and is read as text.
constexpr std::array kUtf8TailRows = {
    Row{0x80, 0xBF, Action::Utf8Continue, State::Utf8Tail},
    Row{0x00, 0xFF, Action::Utf8Break, State::Ground},
};

constexpr std::array kEscapeRows = {
    Row{'[', '[', Action::VtCsiEnter, State::VtSequence},
    Row{']', ']', Action::StringEnter, State::Command},
    Row{'P', 'P', Action::StringEnter, State::ControlString},
    Row{'X', 'X', Action::StringEnter, State::ControlString},
    Row{'^', '_', Action::StringEnter, State::ControlString},
    Row{0x20, 0x2F, Action::VtEscIntermediate, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::VtEscDispatch, State::Ground},  // ESC 7, ESC M, ESC c ...
    // A control or a byte past 0x7E: the ESC is dropped and the byte read
    // alone.
};

constexpr std::array kEscapeIntermediateRows = {
    Row{0x20, 0x2F, Action::VtEscMore, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::VtEscFinal, State::Ground},  // ESC ( 0, ESC ( B ...
};

// As a VT reads a control sequence: a control inside it acts and the
// sequence goes on; CAN and SUB end it; ESC begins anew.
constexpr std::array kVtSequenceRows = {
    Row{'0', '9', Action::VtDigit, State::VtSequence},
    Row{':', ';', Action::VtSeparator, State::VtSequence},
    Row{'<', '?', Action::VtMarker, State::VtSequence},
    Row{0x20, 0x2F, Action::VtCsiIntermediate, State::VtSequence},
    Row{0x40, 0x7E, Action::VtCsiDispatch, State::Ground},
    Row{0x18, 0x18, Action::None, State::Ground},
    Row{0x1A, 0x1A, Action::None, State::Ground},
    Row{kEscape, kEscape, Action::None, State::Escape},
    Row{kBell, kCarriageReturn, Action::VtExecute, State::VtSequence},
    Row{0x00, 0x1F, Action::None, State::VtSequence},
    // DEL and bytes past it end the sequence and are read as text.
};

constexpr StateRows kStates[] = {
    {State::Ground, kGroundRows},
    {State::Utf8Tail, kUtf8TailRows},
    {State::Escape, kEscapeRows},
    {State::EscapeIntermediate, kEscapeIntermediateRows},
    {State::VtSequence, kVtSequenceRows},
    {State::Command, kCommandRows},
    {State::ControlString, kControlStringRows},
    {State::StringEscape, kStringEscapeRows, State::Escape},
    // The states of the PC profiles: should the set change inside one, the
    // next byte is read as text.
    {State::ControlSequence, {}},
    {State::IgnoredSequence, {}},
    {State::MusicIntroducer, {}},
    {State::Tune, {}},
};

constexpr Table kTable = buildTable(kStates);
static_assert(readsVtColourChanges(kTable));

}  // namespace

constinit const Table kVtRows = kTable;

}  // namespace DisplayEmulator::detail
