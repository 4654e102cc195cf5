// The quiet profile: the sequences today's hosts send and the emulator does
// not act on (private modes, character sets, window titles, control strings)
// are read to their end and dropped; the ones it knows act as in the faithful
// profile.
#include "emulator/parser_rows.h"

namespace DisplayEmulator::detail {
namespace {

constexpr std::array kEscapeRows = {
    Row{'[', '[', Action::CsiEnter, State::ControlSequence},
    Row{']', ']', Action::StringEnter, State::Command},
    Row{'P', 'P', Action::StringEnter, State::ControlString},  // device control
    Row{'X', 'X', Action::StringEnter, State::ControlString},  // start of string
    Row{'^', '_', Action::StringEnter, State::ControlString},  // privacy message, application
    Row{0x20, 0x2F, Action::None, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::None, State::Ground},  // ESC 7, ESC =, ESC \: dropped
    // A control or a byte past 0x7E: the ESC is dropped and the byte read
    // alone, as in the faithful profile.
};

constexpr std::array kEscapeIntermediateRows = {
    Row{0x20, 0x2F, Action::None, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::None, State::Ground},  // ESC ( B: dropped
};

// A parameter byte the emulator has no use for (: < = > ?), an intermediate
// byte or a parameter too long to read leaves the sequence to be dropped at
// its final; a final the emulator does not act on is dropped.
constexpr auto kControlSequenceRows =
    joinRows(std::array{Row{'0', '9', Action::DigitOrIgnore, State::ControlSequence},
                        Row{';', ';', Action::Separator, State::ControlSequence}},
             kCsiFinalRows,
             std::array{Row{0x20, 0x3F, Action::None, State::IgnoredSequence},
                        Row{0x40, 0x7E, Action::None, State::Ground}});

constexpr StateRows kStates[] = {
    {State::Ground, kGroundRows},
    {State::Escape, kEscapeRows},
    {State::EscapeIntermediate, kEscapeIntermediateRows},
    {State::ControlSequence, kControlSequenceRows},
    {State::IgnoredSequence, kIgnoredSequenceRows},
    {State::MusicIntroducer, kMusicIntroducerRows},
    {State::Tune, kTuneRows},
    {State::Command, kCommandRows},
    {State::ControlString, kControlStringRows},
    {State::StringEscape, kStringEscapeRows, State::Escape},
    // The states of the Bbs and Vt sets: should the set change inside one,
    // the rest is read as a quiet control sequence (dropped) or as text.
    {State::Utf8Tail, {}},
    {State::VtSequence, {}, State::IgnoredSequence},
};

constexpr Table kTable = buildTable(kStates);
static_assert(printsAboveEscape(kTable));
static_assert(readsColourChanges(kTable));

}  // namespace

constinit const Table kQuietRows = kTable;

}  // namespace DisplayEmulator::detail
