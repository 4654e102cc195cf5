// What each profile's keys send: the key as the console reads it (one byte,
// or 0 and the PC scan code) and Shift, to the bytes for the line. The PC
// keys' names and modifiers, read back from their scan codes, are shared.
#pragma once
#include <cstdint>
#include <optional>

#include "host/keyboard.h"
#include "runtime/text.h"

Text dosKeyBytes(const Text& key, uint8_t modifiers);
Text bbsKeyBytes(const Text& key, uint8_t modifiers);
Text vtKeyBytes(const Text& key, uint8_t modifiers);

namespace PcKeys {

enum class Name : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Center,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  BackTab,
};

// Modifier bits as xterm counts them (KeyModifier's): its parameter is 1 +
// these.
inline constexpr int kShift = KeyModifier::Shift, kAlt = KeyModifier::Alt,
                     kCtrl = KeyModifier::Ctrl;

struct Extended {
  Name name;
  int modifiers = 0;
};
// An extended key's name and modifiers: those its scan code says and those
// held (KeyModifier's bits); nothing for a scan code of Alt and a character.
std::optional<Extended> extendedKey(uint8_t scan, uint8_t held);

// The character that Alt was held with, from its scan code (Alt+A: 'a');
// nothing for other scan codes.
std::optional<char> altCharacter(uint8_t scan);

// The soft-key character of F1 to F8 (254 ... 247).
bool isCommandKey(const Text& key);

}  // namespace PcKeys
