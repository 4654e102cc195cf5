// The PC's extended keys read back from their scan codes, for the profiles
// whose keys send what terminals of today send.
#include <iterator>

#include "profiles/profile_keys.h"

namespace PcKeys {
namespace {

// Each key's scan code plain and with Shift, Ctrl and Alt (0 where the PC has
// none: Shift and a cursor key is the plain code and the keyboard's flag).
struct Scans {
  Name name;
  uint8_t plain, shift, ctrl, alt;
};
constexpr Scans kScans[] = {
    {Name::F1, 59, 84, 94, 104},   {Name::F2, 60, 85, 95, 105},     {Name::F3, 61, 86, 96, 106},
    {Name::F4, 62, 87, 97, 107},   {Name::F5, 63, 88, 98, 108},     {Name::F6, 64, 89, 99, 109},
    {Name::F7, 65, 90, 100, 110},  {Name::F8, 66, 91, 101, 111},    {Name::F9, 67, 92, 102, 112},
    {Name::F10, 68, 93, 103, 113}, {Name::F11, 133, 135, 137, 139}, {Name::F12, 134, 136, 138, 140},
    {Name::Home, 71, 0, 119, 151}, {Name::Up, 72, 0, 141, 152},     {Name::PgUp, 73, 0, 132, 153},
    {Name::Left, 75, 0, 115, 155}, {Name::Center, 76, 0, 143, 0},   {Name::Right, 77, 0, 116, 157},
    {Name::End, 79, 0, 117, 159},  {Name::Down, 80, 0, 145, 160},   {Name::PgDn, 81, 0, 118, 161},
    {Name::Ins, 82, 0, 146, 162},  {Name::Del, 83, 0, 147, 163},    {Name::BackTab, 15, 0, 0, 0},
};

struct AltChar {
  uint8_t scan;
  char ch;
};
constexpr AltChar kAltChars[] = {
    {14, 8},    {26, '['}, {27, ']'}, {28, 13},  {39, ';'},  {40, '\''}, {41, '`'},
    {43, '\\'}, {51, ','}, {52, '.'}, {53, '/'}, {129, '0'}, {130, '-'}, {131, '='},
};
constexpr char kTopRow[] = "qwertyuiop", kHomeRow[] = "asdfghjkl", kBottomRow[] = "zxcvbnm";

}  // namespace

std::optional<Extended> extendedKey(uint8_t scan, uint8_t held) {
  for (const Scans& s : kScans) {
    int modifiers = -1;
    if (scan == s.plain)
      modifiers = 0;
    else if (s.shift && scan == s.shift)
      modifiers = kShift;
    else if (s.ctrl && scan == s.ctrl)
      modifiers = kCtrl;
    else if (s.alt && scan == s.alt)
      modifiers = kAlt;
    if (modifiers < 0) continue;
    // Shift+Tab is Shift already.
    if (s.name != Name::BackTab) modifiers |= held & (kShift | kAlt | kCtrl);
    return Extended{s.name, modifiers};
  }
  return std::nullopt;
}

std::optional<char> altCharacter(uint8_t scan) {
  if (scan >= 16 && scan < 16 + 10) return kTopRow[scan - 16];
  if (scan >= 30 && scan < 30 + 9) return kHomeRow[scan - 30];
  if (scan >= 44 && scan < 44 + 7) return kBottomRow[scan - 44];
  if (scan >= 120 && scan <= 128) return static_cast<char>('1' + (scan - 120));
  for (const AltChar& a : kAltChars)
    if (a.scan == scan) return a.ch;
  return std::nullopt;
}

bool isCommandKey(const Text& key) {
  if (key.size() != 1) return false;
  const auto ch = static_cast<unsigned char>(key[0]);
  return ch >= 247 && ch <= 254;
}

}  // namespace PcKeys
