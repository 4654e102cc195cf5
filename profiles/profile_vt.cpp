// The vt profile: Unix hosts and serial consoles, keys as xterm sends them.
// The cursor keys send ESC O A ... while the host has asked for application
// cursor keys (ESC [ ? 1 h); a key with Shift, Alt or Ctrl carries xterm's
// modifier parameter (ESC [ 1 ; 5 A for Ctrl+Up); Alt and a character is
// ESC and the character; Backspace is 127 and a character beyond ASCII goes
// in UTF-8. The command keys send nothing of their own.
#include <string>

#include "emulator/display_emulator.h"
#include "profiles/profile_keys.h"

namespace {
using PcKeys::Name;

// How xterm sends a key: ESC [ number ~, or a final letter after ESC [ (or
// ESC O, for the cursor keys in application mode and F1 to F4 unmodified).
struct VtKey {
  Name name;
  int number;     // for ~; 0 for a final letter
  char final;     // for a final letter
  bool cursor;    // follows the application cursor keys
  bool ss3Plain;  // ESC O final when unmodified (F1 to F4)
};
constexpr VtKey kVtKeys[] = {
    {Name::Up, 0, 'A', true, false},     {Name::Down, 0, 'B', true, false},
    {Name::Right, 0, 'C', true, false},  {Name::Left, 0, 'D', true, false},
    {Name::Home, 0, 'H', true, false},   {Name::End, 0, 'F', true, false},
    {Name::Center, 0, 'E', true, false}, {Name::BackTab, 0, 'Z', false, false},
    {Name::Ins, 2, 0, false, false},     {Name::Del, 3, 0, false, false},
    {Name::PgUp, 5, 0, false, false},    {Name::PgDn, 6, 0, false, false},
    {Name::F1, 0, 'P', false, true},     {Name::F2, 0, 'Q', false, true},
    {Name::F3, 0, 'R', false, true},     {Name::F4, 0, 'S', false, true},
    {Name::F5, 15, 0, false, false},     {Name::F6, 17, 0, false, false},
    {Name::F7, 18, 0, false, false},     {Name::F8, 19, 0, false, false},
    {Name::F9, 20, 0, false, false},     {Name::F10, 21, 0, false, false},
    {Name::F11, 23, 0, false, false},    {Name::F12, 24, 0, false, false},
};

Text sequence(const VtKey& k, int modifiers) {
  const Text esc = "\x1b";
  if (modifiers != 0) {
    const Text m = ";" + std::to_string(1 + modifiers);
    return k.number ? esc + "[" + std::to_string(k.number) + m + "~"
                    : esc + "[1" + m + Text(1, k.final);
  }
  if (k.number) return esc + "[" + std::to_string(k.number) + "~";
  const bool ss3 = k.ss3Plain || (k.cursor && DisplayEmulator::applicationCursorKeys());
  return esc + (ss3 ? "O" : "[") + Text(1, k.final);
}

Text character(unsigned char ch) {
  if (ch == 8) return "\x7f";
  if (ch < 128) return Text(1, static_cast<char>(ch));
  Text utf8;
  appendUtf8(utf8, cp437ToUnicode(ch));
  return utf8;
}
}  // namespace

Text vtKeyBytes(const Text& key, uint8_t modifiers) {
  if (PcKeys::isCommandKey(key)) return {};
  if (key.size() == 1) return character(static_cast<unsigned char>(key[0]));
  if (key.size() != 2 || key[0] != '\0') return key;
  const auto scan = static_cast<uint8_t>(key[1]);
  if (scan == 3) return Text(1, '\0');  // Ctrl-@
  if (const std::optional<PcKeys::Extended> e = PcKeys::extendedKey(scan, modifiers))
    for (const VtKey& k : kVtKeys)
      if (k.name == e->name) return sequence(k, e->modifiers);
  if (const std::optional<char> ch = PcKeys::altCharacter(scan)) {
    const bool shift = (modifiers & PcKeys::kShift) != 0;
    const char typed = shift && *ch >= 'a' && *ch <= 'z' ? upperCase(*ch) : *ch;
    return "\x1b" + character(static_cast<unsigned char>(typed));
  }
  return {};
}
