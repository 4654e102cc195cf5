// The bbs profile: BBS software of today, ANSI-BBS keys over CP437. The
// cursor and editing keys send the sequences such boards read; F9 to F12,
// Alt and a letter and the rest go as the PC sends them. The command keys
// send nothing of their own.
#include "host/keyboard.h"
#include "profiles/profile_keys.h"

namespace {
struct BbsKey {
  uint8_t scan;
  const char* bytes;
};
constexpr BbsKey kBbsKeys[] = {
    {ScanCode::Up, "\x1b[A"},   {ScanCode::Down, "\x1b[B"}, {ScanCode::Right, "\x1b[C"},
    {ScanCode::Left, "\x1b[D"}, {ScanCode::Home, "\x1b[H"}, {ScanCode::End, "\x1b[K"},
    {ScanCode::PgUp, "\x1b[V"}, {ScanCode::PgDn, "\x1b[U"}, {ScanCode::Ins, "\x1b[@"},
    {ScanCode::Del, "\x7f"},
};
}  // namespace

Text bbsKeyBytes(const Text& key, uint8_t) {
  if (PcKeys::isCommandKey(key)) return {};
  if (key.size() == 2 && key[0] == '\0')
    for (const BbsKey& k : kBbsKeys)
      if (static_cast<uint8_t>(key[1]) == k.scan) return k.bytes;
  return key;
}
