// Quiet mode: the sequences today's hosts send and the emulator does not act
// on (private modes, character sets, window titles) are read to their end and
// dropped, where faithful mode shows what follows the ESC as text.
#include "emulator/display_emulator.h"
#include "emulator/emulator_internal.h"

namespace DisplayEmulator {
namespace detail {
namespace {
constexpr uint8_t kBell = 7, kEscape = 27;

bool intermediate(uint8_t code) { return code >= 0x20 && code <= 0x2F; }
// The final byte of an escape sequence that is not a control sequence.
bool escapeFinal(uint8_t code) { return code >= 0x30 && code <= 0x7E; }
bool sequenceFinal(uint8_t code) { return code >= 0x40 && code <= 0x7E; }
// ESC P (device control), ESC _ (application command), ESC ^ (privacy
// message) and ESC X (start of string) open a string that only ESC \ ends.
bool stringIntroducer(uint8_t code) {
  return code == 'P' || code == '_' || code == '^' || code == 'X';
}

void endSequence() { theState.escState = EscState::Normal; }
}  // namespace

void quietAfterEscape(uint8_t code) {
  State& s = theState;
  if (code == ']') {
    s.escState = EscState::InOsc;
    s.oscLength = 0;
  } else if (stringIntroducer(code)) {
    s.escState = EscState::InString;
    s.oscLength = 0;
  } else if (intermediate(code)) {
    s.escState = EscState::EscIntermediate;
  } else if (escapeFinal(code)) {
    endSequence();
  } else {
    // A control: the ESC is dropped, as in faithful mode.
    endSequence();
    handleNormal(code);
  }
}

void quietSequence(uint8_t code) {
  State& s = theState;
  switch (s.escState) {
    case EscState::EscIntermediate:
      if (intermediate(code)) return;
      endSequence();
      if (!escapeFinal(code)) handleNormal(code);
      return;
    case EscState::InOsc:
      if (code == kBell) {
        endSequence();
      } else if (code == kEscape) {
        s.escState = EscState::OscAfterEsc;
      } else if (s.oscLength >= kMaxOscText) {
        // A command that never ends: dropped, and the line is text again.
        endSequence();
        handleNormal(code);
      } else {
        ++s.oscLength;
      }
      return;
    case EscState::InString:
      // A bell is part of the string; only ESC \ ends it.
      if (code == kEscape) {
        s.escState = EscState::StringAfterEsc;
      } else if (s.oscLength >= kMaxOscText) {
        endSequence();
        handleNormal(code);
      } else {
        ++s.oscLength;
      }
      return;
    case EscState::OscAfterEsc:
    case EscState::StringAfterEsc:
      // ESC \ ends the string; any other ESC ends it and begins anew.
      if (code == '\\') {
        endSequence();
      } else {
        s.escState = EscState::AfterEsc;
        putChar(code);
      }
      return;
    default:
      return;
  }
}

bool quietTakes(uint8_t code) {
  State& s = theState;
  if (sequenceFinal(code)) {
    if (!s.foreign) return false;
    endSequence();
    return true;
  }
  if (code >= '0' && code <= '9') {
    if (s.paramValue < kParamDigitLimit) return false;
    s.foreign = true;  // too long to read: the sequence is dropped at its end
    return true;
  }
  if (code == ';') return false;
  if (code >= 0x20 && code <= 0x3F) {
    // A private prefix or another parameter byte the emulator has no use
    // for (: < = > ?), or an intermediate byte.
    s.foreign = true;
    return true;
  }
  return false;
}

}  // namespace detail

void setQuietMode(bool quiet) {
  State& s = detail::theState;
  s.quiet = quiet;
  // The states of quiet mode mean nothing in faithful mode.
  if (s.escState >= EscState::EscIntermediate) s.escState = EscState::Normal;
}

std::optional<bool> quietModeNamed(std::string_view name) {
  if (name == "quiet") return true;
  if (name == "faithful") return false;
  return std::nullopt;
}

}  // namespace DisplayEmulator
