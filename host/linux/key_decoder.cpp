#include "host/linux/key_decoder.h"

#include <cstring>
#include <iterator>

#include "runtime/text.h"

namespace {
enum class Key : uint8_t {
  None,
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
  Count,  // the number of keys, not a key
};

// The PC scan code of each key, plain and with Shift, Ctrl and Alt.
struct Scans {
  uint8_t plain, shift, ctrl, alt;
};
constexpr Scans kScans[] = {
    {0, 0, 0, 0},          // None
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // PgUp
    {75, 75, 115, 155},    // Left
    {76, 76, 143, 76},     // keypad 5
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {15, 15, 15, 15},      // Shift+Tab
};
static_assert(std::size(kScans) == static_cast<size_t>(Key::Count), "one row for every key");

struct FinalKey {
  char final;
  Key key;
};
// ESC [ (parameters) final
constexpr FinalKey kCsiFinals[] = {
    {'A', Key::Up},  {'B', Key::Down},   {'C', Key::Right},   {'D', Key::Left}, {'H', Key::Home},
    {'F', Key::End}, {'E', Key::Center}, {'G', Key::Center},  {'P', Key::F1},   {'Q', Key::F2},
    {'R', Key::F3},  {'S', Key::F4},     {'Z', Key::BackTab},
};
// ESC O final: cursor keys in application mode, F1-F4.
constexpr FinalKey kSs3Finals[] = {
    {'A', Key::Up},   {'B', Key::Down}, {'C', Key::Right},  {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},  {'E', Key::Center}, {'P', Key::F1},
    {'Q', Key::F2},   {'R', Key::F3},   {'S', Key::F4},
};
// ESC [ n ~
struct NumberKey {
  int number;
  Key key;
};
constexpr NumberKey kTildeKeys[] = {
    {1, Key::Home}, {2, Key::Ins},  {3, Key::Del},  {4, Key::End},  {5, Key::PgUp},
    {6, Key::PgDn}, {7, Key::Home}, {8, Key::End},  {11, Key::F1},  {12, Key::F2},
    {13, Key::F3},  {14, Key::F4},  {15, Key::F5},  {17, Key::F6},  {18, Key::F7},
    {19, Key::F8},  {20, Key::F9},  {21, Key::F10}, {23, Key::F11}, {24, Key::F12},
};
// ESC O final from the keypad in application mode: ordinary characters.
struct KeypadChar {
  char final;
  uint8_t ch;
};
constexpr KeypadChar kKeypadChars[] = {
    {'M', 13},  {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};
// Alt and a key: the PC scan code, 0 when the PC has none.
uint8_t altScan(uint8_t ch) {
  static const char kRows[] = "qwertyuiop";
  static const char kHome[] = "asdfghjkl";
  static const char kBottom[] = "zxcvbnm";
  ch = static_cast<uint8_t>(lowerCase(static_cast<char>(ch)));
  if (const char* p = ch ? std::strchr(kRows, ch) : nullptr) return 16 + (p - kRows);
  if (const char* p = ch ? std::strchr(kHome, ch) : nullptr) return 30 + (p - kHome);
  if (const char* p = ch ? std::strchr(kBottom, ch) : nullptr) return 44 + (p - kBottom);
  if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
  switch (ch) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case 8:
    case 127:
      return 14;
    case 13:
      return 28;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    default:
      return 0;
  }
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
int modifierBits(int modifier) { return modifier > 1 ? modifier - 1 : 0; }

uint8_t scanWith(Key key, int modifier) {
  const Scans& s = kScans[static_cast<int>(key)];
  const int bits = modifierBits(modifier);
  if (bits & (2 | 8)) return s.alt;
  if (bits & 4) return s.ctrl;
  if (bits & 1) return s.shift;
  return s.plain;
}

bool withShift(int modifier) { return (modifierBits(modifier) & 1) != 0; }

template <class Table>
Key lookupFinal(const Table& table, char final) {
  for (const auto& row : table)
    if (row.final == final) return row.key;
  return Key::None;
}

Key lookupTilde(int number) {
  for (const auto& row : kTildeKeys)
    if (row.number == number) return row.key;
  return Key::None;
}

// Sequences are short; anything longer is not a key and is dropped whole.
constexpr size_t kMaxSequence = 32;

enum class Outcome { Incomplete, Key, Char, Swallowed, NotASequence };
struct Match {
  Outcome outcome = Outcome::NotASequence;
  size_t length = 0;
  Key key = Key::None;
  int modifier = 1;
  uint8_t ch = 0;
};

// No key has a number this large; a sequence with one is not a key.
constexpr int kLargestNumber = 9999;

// Numbers of a parameter text "1;5": the first two, 0 when absent. False when
// one of them is larger than any key's.
bool parameters(const std::string& text, int& first, int& second) {
  first = 0;
  second = 0;
  int* target = &first;
  for (char c : text) {
    if (c == ';') {
      if (target == &second) break;
      target = &second;
    } else if (c >= '0' && c <= '9') {
      *target = *target * 10 + (c - '0');
      if (*target > kLargestNumber) return false;
    }
  }
  return true;
}

// p starts with ESC.
Match matchSequence(const std::string& p) {
  Match m;
  if (p.size() < 2) return {Outcome::Incomplete};
  const char intro = p[1];
  if (intro == 'O') {
    // ESC O [modifier digits] final
    size_t i = 2;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
    if (i >= p.size()) {
      if (p.size() >= kMaxSequence) return {Outcome::Swallowed, p.size()};
      return {Outcome::Incomplete};
    }
    const char final = p[i];
    m.length = i + 1;
    int modifier = 1, unused = 0;
    if (i > 2 && !parameters(p.substr(2, i - 2), modifier, unused)) {
      m.outcome = Outcome::Swallowed;
      return m;
    }
    for (const auto& row : kKeypadChars)
      if (row.final == final) {
        m.outcome = Outcome::Char;
        m.ch = row.ch;
        return m;
      }
    m.key = lookupFinal(kSs3Finals, final);
    m.modifier = modifier;
    m.outcome = m.key == Key::None ? Outcome::Swallowed : Outcome::Key;
    return m;
  }
  if (intro != '[') return m;  // not a sequence
  if (p.size() < 3) return {Outcome::Incomplete};
  if (p[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E
    if (p.size() < 4) return {Outcome::Incomplete};
    m.length = 4;
    if (p[3] >= 'A' && p[3] <= 'E') {
      m.outcome = Outcome::Key;
      m.key = static_cast<Key>(static_cast<int>(Key::F1) + (p[3] - 'A'));
    } else {
      m.outcome = Outcome::Swallowed;
    }
    return m;
  }
  size_t i = 2;
  while (i < p.size() && static_cast<uint8_t>(p[i]) >= 0x30 && static_cast<uint8_t>(p[i]) <= 0x3F)
    ++i;
  const size_t paramEnd = i;
  while (i < p.size() && static_cast<uint8_t>(p[i]) >= 0x20 && static_cast<uint8_t>(p[i]) <= 0x2F)
    ++i;
  if (i >= p.size()) {
    if (p.size() >= kMaxSequence) return {Outcome::Swallowed, p.size()};
    return {Outcome::Incomplete};
  }
  const uint8_t final = static_cast<uint8_t>(p[i]);
  if (final < 0x40 || final > 0x7E) return m;  // broken: the Esc stands alone
  m.length = i + 1;
  const std::string params = p.substr(2, paramEnd - 2);
  const bool privateParams = !params.empty() && (params[0] < '0' || params[0] > ';');
  int first, second;
  const bool numbersFit = parameters(params, first, second);
  if (!privateParams && paramEnd == i && numbersFit) {
    m.key = final == '~'
                ? lookupTilde(first)
                : (first <= 1 ? lookupFinal(kCsiFinals, static_cast<char>(final)) : Key::None);
    m.modifier = second ? second : 1;
  }
  m.outcome = m.key == Key::None ? Outcome::Swallowed : Outcome::Key;
  return m;
}
}  // namespace

void KeyDecoder::feed(const uint8_t* data, size_t length, int64_t now) {
  if (length == 0) return;
  if (pending_.empty()) pendingSince_ = now;
  pending_.append(reinterpret_cast<const char*>(data), length);
  decode(false);
  // Whatever still waits began with the bytes just read.
  if (!pending_.empty() && pending_.size() <= length) pendingSince_ = now;
}

void KeyDecoder::expire(int64_t now) {
  if (!pending_.empty() && now - pendingSince_ >= kEscapeDelay) decode(true);
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSince_ + kEscapeDelay;
}

std::optional<KeyEvent> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::clear() {
  pending_.clear();
  keys_.clear();
}

void KeyDecoder::decode(bool force) {
  while (!pending_.empty()) {
    const uint8_t b = static_cast<uint8_t>(pending_[0]);
    if (b == 27) {
      if (!decodeEscape(force)) return;
    } else if (b >= 0x80 && utf8_) {
      if (!decodeUtf8(force)) return;
    } else {
      pending_.erase(0, 1);
      if (b >= 0x80) {
        const int glyph = unicodeToCp437(b);  // Latin-1
        if (glyph > 0) emit({static_cast<uint8_t>(glyph), 0});
      } else if (b == 127) {
        emit({8, 0});
      } else if (b == 0) {
        emit({0, 3});  // Ctrl-@, as on a PC
      } else {
        emit({b, 0});
      }
    }
  }
}

bool KeyDecoder::decodeEscape(bool force) {
  Match m = matchSequence(pending_);
  bool altPrefix = false;
  if (m.outcome == Outcome::NotASequence && pending_.size() >= 2 && pending_[1] == 27) {
    // ESC and a whole sequence: the key with Alt (rxvt, older xterms).
    Match inner = matchSequence(pending_.substr(1));
    if (inner.outcome == Outcome::Incomplete ||
        ((inner.outcome == Outcome::Key || inner.outcome == Outcome::Char) && inner.length > 1)) {
      m = inner;
      m.length += 1;
      altPrefix = true;
    }
  }
  switch (m.outcome) {
    case Outcome::Incomplete:
      if (!force) return false;
      // Too late for a sequence.
      escOrAlt();
      return true;
    case Outcome::Key: {
      // Meta counts as Alt; an ESC before the sequence is Alt too.
      int bits = modifierBits(m.modifier);
      bits = (bits & 7) | ((bits & 8) ? 2 : 0) | (altPrefix ? 2 : 0);
      emit({0, scanWith(m.key, altPrefix ? 3 : m.modifier), !altPrefix && withShift(m.modifier),
            static_cast<uint8_t>(bits)});
      break;
    }
    case Outcome::Char:
      emit({m.ch, 0});
      break;
    case Outcome::Swallowed:
      break;
    case Outcome::NotASequence:
      escOrAlt();
      return true;
  }
  pending_.erase(0, m.length);
  return true;
}

void KeyDecoder::escOrAlt() {
  if (pending_.size() >= 2) {
    const auto ch = static_cast<uint8_t>(pending_[1]);
    if (uint8_t scan = altScan(ch)) {
      // A capital tells of Shift, for those who send Alt and the character.
      const bool capital = ch >= 'A' && ch <= 'Z';
      emit({0, scan, false,
            static_cast<uint8_t>(KeyModifier::Alt | (capital ? KeyModifier::Shift : 0))});
      pending_.erase(0, 2);
      return;
    }
  }
  emit({27, 0});
  pending_.erase(0, 1);
}

bool KeyDecoder::decodeUtf8(bool force) {
  const uint8_t lead = static_cast<uint8_t>(pending_[0]);
  size_t need = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5) need = 0;
  if (need == 0) {  // not a lead byte
    pending_.erase(0, 1);
    return true;
  }
  char32_t ch = lead & (need == 4 ? 0x07 : need == 3 ? 0x0F : 0x1F);
  size_t i = 1;
  for (; i < need && i < pending_.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(pending_[i]);
    if ((b & 0xC0) != 0x80) {  // broken: drop what came so far
      pending_.erase(0, i);
      return true;
    }
    ch = (ch << 6) | (b & 0x3F);
  }
  if (i < need) {
    if (!force) return false;
    pending_.erase(0, i);
    return true;
  }
  pending_.erase(0, need);
  const int glyph = unicodeToCp437(ch);
  if (glyph > 0) emit({static_cast<uint8_t>(glyph), 0});
  return true;
}
