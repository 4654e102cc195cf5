// The Bbs profile: the quiet profile, with what BBS software of today sends
// besides: ESC [ ? 33 h/l (iCE colours, the blink bit as a bright
// background) and ESC [ ? 25 h/l (the cursor shown or hidden). Text is
// CP437 and ESC [ M is music, as in the other PC profiles.
#include "emulator/parser_rows.h"

namespace DisplayEmulator::detail {
namespace {

constexpr std::array kEscapeRows = {
    Row{'[', '[', Action::CsiEnter, State::ControlSequence},
    Row{']', ']', Action::StringEnter, State::Command},
    Row{'P', 'P', Action::StringEnter, State::ControlString},
    Row{'X', 'X', Action::StringEnter, State::ControlString},
    Row{'^', '_', Action::StringEnter, State::ControlString},
    Row{0x20, 0x2F, Action::None, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::None, State::Ground},
};

constexpr std::array kEscapeIntermediateRows = {
    Row{0x20, 0x2F, Action::None, State::EscapeIntermediate},
    Row{0x30, 0x7E, Action::None, State::Ground},
};

// As the quiet profile's, but ? begins a private mode read to its end (a ?
// after parameters leaves the sequence to be dropped).
constexpr auto kControlSequenceRows =
    joinRows(std::array{Row{'0', '9', Action::DigitOrIgnore, State::ControlSequence},
                        Row{';', ';', Action::Separator, State::ControlSequence},
                        Row{'?', '?', Action::VtCsiPrivate, State::VtSequence}},
             kCsiFinalRows,
             std::array{Row{0x20, 0x3F, Action::None, State::IgnoredSequence},
                        Row{0x40, 0x7E, Action::None, State::Ground}});

// ESC [ ? and its parameters: h and l set the modes the profile knows, any
// other final is dropped; a control ends the sequence as in the quiet one.
constexpr std::array kPrivateRows = {
    Row{'0', '9', Action::VtDigit, State::VtSequence},
    Row{';', ';', Action::VtSeparator, State::VtSequence},
    Row{0x20, 0x3F, Action::None, State::IgnoredSequence},
    Row{'h', 'h', Action::BbsModeDispatch, State::Ground},
    Row{'l', 'l', Action::BbsModeDispatch, State::Ground},
    Row{0x40, 0x7E, Action::None, State::Ground},
};

constexpr StateRows kStates[] = {
    {State::Ground, kGroundRows},
    {State::Escape, kEscapeRows},
    {State::EscapeIntermediate, kEscapeIntermediateRows},
    {State::ControlSequence, kControlSequenceRows},
    {State::IgnoredSequence, kIgnoredSequenceRows},
    {State::VtSequence, kPrivateRows},
    {State::MusicIntroducer, kMusicIntroducerRows},
    {State::Tune, kTuneRows},
    {State::Command, kCommandRows},
    {State::ControlString, kControlStringRows},
    {State::StringEscape, kStringEscapeRows, State::Escape},
    // Only the Vt set reads UTF-8; should the set change inside a
    // character, the next byte is read as text.
    {State::Utf8Tail, {}},
};

constexpr Table kTable = buildTable(kStates);
static_assert(printsAboveEscape(kTable));
static_assert(readsColourChanges(kTable));

}  // namespace

constinit const Table kBbsRows = kTable;

}  // namespace DisplayEmulator::detail
