// The faithful profile: the ANSI subset of the PC terminal, and whatever
// follows an ESC it does not understand shown as text, exactly as it always
// was.
#include "emulator/parser_rows.h"

namespace DisplayEmulator::detail {
namespace {

// ESC [ begins a control sequence; ESC and any other byte is that byte alone.
constexpr std::array kEscapeRows = {
    Row{'[', '[', Action::CsiEnter, State::ControlSequence},
};

// Digits and ; build the parameters; a final acts; any other byte ends the
// sequence and is read as text (so ESC [ ? 2 5 h shows ? 2 5 h).
constexpr auto kControlSequenceRows =
    joinRows(std::array{Row{'0', '9', Action::Digit, State::ControlSequence},
                        Row{';', ';', Action::Separator, State::ControlSequence}},
             kCsiFinalRows);

constexpr StateRows kStates[] = {
    {State::Ground, kGroundRows},
    {State::Escape, kEscapeRows},
    {State::ControlSequence, kControlSequenceRows},
    {State::MusicIntroducer, kMusicIntroducerRows},
    {State::Tune, kTuneRows},
    // The states only quiet mode enters. Should the mode change inside one,
    // the next byte is read as a faithful one would be: text, or the rest of
    // a control sequence.
    {State::EscapeIntermediate, {}},
    {State::IgnoredSequence, {}, State::ControlSequence},
    {State::Command, {}},
    {State::ControlString, {}},
    {State::StringEscape, {}},
    {State::Utf8Tail, {}},
    {State::VtSequence, {}},
};

constexpr Table kTable = buildTable(kStates);
static_assert(printsAboveEscape(kTable));
static_assert(readsColourChanges(kTable));

}  // namespace

constinit const Table kFaithfulRows = kTable;

}  // namespace DisplayEmulator::detail
