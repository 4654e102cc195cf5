/*
 * Checks how KeyDecoder turns a terminal's bytes into the PC's keys, each either a character or a
 * scan code with character 0. feed takes bytes with their time, expire settles a half sequence
 * once kEscapeDelay is over, and take hands out the keys in order until none is left. The table
 * runs through decodeAll both whole and byte by byte, because a read from a terminal may end in
 * the middle of a sequence. The tests after it set the times by hand or look at the modifiers,
 * which the table does not compare.
 */
#include "host/linux/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Case {
  const char* name;
  // A std::string with a given length can hold zero bytes, which the Ctrl+@ case needs.
  std::string bytes;
  std::vector<KeyEvent> keys;
};

KeyEvent ch(uint8_t c) { return {c, 0}; }
KeyEvent ext(uint8_t scan) { return {0, scan}; }
KeyEvent shifted(uint8_t scan) { return {0, scan, true}; }

std::vector<KeyEvent> decodeAll(const std::string& bytes, bool splitEachByte) {
  KeyDecoder d;
  int64_t t = 0;
  if (splitEachByte) {
    // The time moves on with each byte but expire is not called in between, so splitting alone
    // must not change the keys.
    for (char c : bytes) d.feed(std::string(1, c), t += 100);
  } else {
    d.feed(bytes, t);
  }
  // Without this, bytes that could still begin a sequence, such as a lone Esc or Esc O, would give
  // no key.
  d.expire(t + KeyDecoder::kEscapeDelay);
  std::vector<KeyEvent> out;
  while (auto k = d.take()) out.push_back(*k);
  return out;
}

// Writes keys as text, so that a failed comparison can be read: Shift+Up is "{0,72,Shift}". The
// modifiers field is left out.
std::string show(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (auto k : keys)
    s += "{" + std::to_string(k.ch) + "," + std::to_string(k.scan) + (k.shift ? ",Shift}" : "}");
  return s;
}

// In a sequence's second number, 1 is added to the modifiers' bits (Shift 1, Alt 2, Ctrl 4):
// "1;3A" is Alt+Up, 152 instead of 72. The number 4294967298 is 2 more than 2^32, so cut to 32
// bits it would pass for Shift or for the Insert key. Literals are broken after \x1b where a hex
// digit follows, since C++ would take that digit into the escape.
const std::vector<Case> kCases = {
    // xterm, tmux (application cursor mode after keypad())
    {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"xterm F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
    {"application cursor keys",
     "\x1bOA\x1bOB\x1bOD\x1bOC\x1bOH\x1bOF",
     {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79)}},
    {"normal cursor keys",
     "\x1b[A\x1b[B\x1b[D\x1b[C\x1b[H\x1b[F",
     {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79)}},
    {"editing keys (tmux, screen, Linux console)",
     "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
     {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
    {"rxvt Home End", "\x1b[7~\x1b[8~", {ext(71), ext(79)}},
    {"VT220 F1-F5",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"Linux console F1-F5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"Alt+Up, Ctrl+Left, Shift+Up",
     "\x1b[1;3A\x1b[1;5D\x1b[1;2A",
     {ext(152), ext(115), shifted(72)}},
    {"Shift+F1, Ctrl+F5, Alt+F12",
     "\x1b[1;2P\x1b[15;5~\x1b[24;3~",
     {shifted(84), ext(98), ext(140)}},
    {"Shift+PgUp and Shift+PgDn: the PC's codes, Shift held",
     "\x1b[5;2~\x1b[6;2~",
     {shifted(73), shifted(81)}},
    {"Alt+/", "\x1b/", {ext(53)}},
    {"Ctrl+PgUp, Alt+Del", "\x1b[5;5~\x1b[3;3~", {ext(132), ext(163)}},
    {"Alt via ESC prefix on a sequence", "\x1b\x1b[A", {ext(152)}},
    {"Shift+Tab", "\x1b[Z", {ext(15)}},
    {"keypad in application mode", "\x1bOM\x1bOq\x1bOk\x1bOp", {ch(13), ch('1'), ch('+'), ch('0')}},
    {"Alt+letters and digits",
     "\x1b"
     "a\x1b"
     "Z\x1b"
     "1\x1b"
     "0",
     {ext(30), ext(44), ext(120), ext(129)}},
    {"Alt+O and Alt+[ decided by the delay", "\x1bO", {ext(24)}},
    {"lone Esc", "\x1b", {ch(27)}},
    {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
    {"Esc then a space", "\x1b ", {ch(27), ch(' ')}},
    {"control keys as bytes",
     std::string("\x03\x1a\x13\x11\x1c\x01", 6),
     {ch(3), ch(26), ch(19), ch(17), ch(28), ch(1)}},
    {"Enter Tab and both Backspaces", "\r\t\x7f\x08", {ch(13), ch(9), ch(8), ch(8)}},
    {"Ctrl+@ is 0 3", std::string("\0", 1), {ext(3)}},
    {"UTF-8 to CP437", "\xc3\xa9\xe2\x96\x91\xc2\xa3", {ch(130), ch(176), ch(156)}},
    {"UTF-8 without a CP437 glyph gives nothing",
     "a\xe2\x82\xac"
     "b",
     {ch('a'), ch('b')}},
    {"broken UTF-8 is dropped", "\xc3x\xff", {ch('x')}},
    {"numbers larger than any key's make no key",
     "\x1bO4294967298P\x1b[1;4294967298P\x1b[4294967298~"
     "z",
     {ch('z')}},
    {"unknown sequences are dropped whole",
     "\x1b[?1;2c\x1b[99~\x1b[I"
     "x",
     {ch('x')}},
};

TEST(KeyDecoder, DecodesTheTableWholeAndSplitByteByByte) {
  for (const Case& c : kCases) {
    EXPECT_EQ(show(decodeAll(c.bytes, false)), show(c.keys)) << c.name;
    EXPECT_EQ(show(decodeAll(c.bytes, true)), show(c.keys)) << c.name << " (split)";
  }
}

TEST(KeyDecoder, EscWaitsForTheDelayThenStandsAlone) {
  KeyDecoder d;
  d.feed("\x1b", 1000);
  // Esc may be the start of a sequence, so it is held back and the deadline tells the caller when
  // to call expire.
  EXPECT_FALSE(d.hasKey());
  ASSERT_TRUE(d.deadline());
  EXPECT_EQ(*d.deadline(), 1000 + KeyDecoder::kEscapeDelay);
  // One unit too early changes nothing; the deadline itself is already late enough.
  d.expire(1000 + KeyDecoder::kEscapeDelay - 1);
  EXPECT_FALSE(d.hasKey());
  d.expire(1000 + KeyDecoder::kEscapeDelay);
  auto k = d.take();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ch, 27);
  // With nothing held back there is nothing to wait for.
  EXPECT_FALSE(d.deadline());
}

TEST(KeyDecoder, ASequenceCompletedWithinTheDelayIsOneKey) {
  KeyDecoder d;
  d.feed("\x1b[", 0);
  // Too early to settle anything: the half sequence has to stay whole for the bytes still to come.
  d.expire(10000);
  d.feed("1;3", 20000);
  d.expire(30000);
  EXPECT_FALSE(d.hasKey());
  d.feed("B", 34000);
  auto k = d.take();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ch, 0);
  // 3 is 1 plus Alt's 2, and B is Down, so 80 becomes 160.
  EXPECT_EQ(k->scan, 160);  // Alt+Down
  EXPECT_FALSE(d.take());
}

TEST(KeyDecoder, AStaleHalfSequenceBecomesAltAndPlainKeys) {
  // A sequence that stops here is read again as keys: Esc and "[" make Alt+[, scan code 26, and
  // the "1" stands for itself.
  KeyDecoder d;
  d.feed("\x1b[1", 0);
  d.expire(KeyDecoder::kEscapeDelay);
  std::vector<KeyEvent> keys;
  while (auto k = d.take()) keys.push_back(*k);
  EXPECT_EQ(show(keys), show({ext(26), ch('1')}));
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWithoutGrowing) {
  for (const std::string& junk :
       {"\x1b[" + std::string(100, '1') + "~", "\x1bO" + std::string(100, '1') + "P"}) {
    // Whole, the sequence is dropped; byte by byte, what comes after the
    // longest sequence there is counts as keys again.
    EXPECT_EQ(show(decodeAll(junk + "z", false)), show({ch('z')})) << junk;
    KeyDecoder d;
    // The time stays at 0 and expire is not called, so it is the length alone that ends the
    // sequence.
    for (char c : junk + "z") d.feed(std::string(1, c), 0);
    std::vector<KeyEvent> keys;
    while (auto k = d.take()) keys.push_back(*k);
    // back() on an empty vector is undefined, so the test has to stop here if there are no keys.
    ASSERT_FALSE(keys.empty());
    // How many of the digits come through as keys is left open; what counts is that the decoder
    // has recovered by the "z".
    EXPECT_EQ(keys.back().ch, 'z') << junk;
  }
}

TEST(KeyDecoder, Latin1TerminalBytes) {
  // With false the bytes are taken as Latin-1, one for each character: 0xe9 gives 130, as the two
  // UTF-8 bytes c3 a9 do in the table.
  KeyDecoder d(false);
  d.feed("\xe9\xa3", 0);
  auto a = d.take();
  auto b = d.take();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->ch, 130);
  EXPECT_EQ(b->ch, 156);
}
}  // namespace

namespace {

// The Shift, Alt and Ctrl a terminal tells go along with the PC's key, for
// the profiles that send them on as xterm does.
TEST(KeyDecoder, TellsTheModifiersTheTerminalSent) {
  struct Told {
    std::string bytes;
    uint8_t scan;
    uint8_t modifiers;
  };
  // The scan code can show one modifier, Alt before Ctrl before Shift, while the modifiers field
  // keeps them all: "1;7A" is 1 + 2 + 4, with Alt's code 152 and both bits set. Meta adds 8, so 10
  // is Shift and Meta. A capital letter after Esc counts as Shift.
  const Told cases[] = {
      {"\x1b[A", 72, 0},
      {"\x1b[1;2A", 72, KeyModifier::Shift},
      {"\x1b[1;7A", 152, KeyModifier::Alt | KeyModifier::Ctrl},
      {"\x1b[1;6D", 115, KeyModifier::Shift | KeyModifier::Ctrl},
      {"\x1b[15;8~", 108, KeyModifier::Shift | KeyModifier::Alt | KeyModifier::Ctrl},
      {"\x1b[1;10A", 152, KeyModifier::Shift | KeyModifier::Alt},  // Meta as Alt
      {"\x1b\x1b[A", 152, KeyModifier::Alt},
      {"\x1b"
       "a",
       30, KeyModifier::Alt},
      {"\x1b"
       "A",
       30, KeyModifier::Alt | KeyModifier::Shift},
  };
  for (const Told& c : cases) {
    const std::vector<KeyEvent> keys = decodeAll(c.bytes, false);
    // Must hold before keys[0] is looked at.
    ASSERT_EQ(keys.size(), 1u) << c.bytes;
    // substr(1) leaves the Esc out, so that a failure message does not send the terminal a real
    // sequence.
    EXPECT_EQ(keys[0].scan, c.scan) << c.bytes.substr(1);
    EXPECT_EQ(keys[0].modifiers, c.modifiers) << c.bytes.substr(1);
  }
}

}  // namespace
