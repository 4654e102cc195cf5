// What each profile's keys send, key by key as the console reads them: the
// dos profile the PC's bytes, bbs the ANSI-BBS sequences, vt xterm's with
// its modifiers, Alt as ESC and UTF-8.
#include "profiles/profile_keys.h"

#include <gtest/gtest.h>

#include "emulator/display_emulator.h"
#include "host/sim/sim.h"
#include "profiles/profile.h"

namespace {

// A key without a character is a zero byte and its scan code. The braces build a text of two
// bytes; a C string would end at the zero.
Text scan(uint8_t code) { return Text{'\0', static_cast<char>(code)}; }

// One key as the console reads it, and the bytes the three profiles make of it. The modifiers tell
// what the key's own bytes cannot, such as Shift held with Up, whose scan code is 72 either way.
struct Case {
  const char* what;
  Text key;
  uint8_t modifiers;
  Text dos, bbs, vt;
};

constexpr uint8_t kS = KeyModifier::Shift, kA = KeyModifier::Alt, kC = KeyModifier::Ctrl;

// In the vt column a modified key carries 1 plus Shift 1, Alt 2 and Ctrl 4: Ctrl+Alt+Up is 1 + 4 +
// 2 = 7. Ctrl+Left has modifiers 0 because its scan code 115 already says Ctrl. In the bbs column
// F9 keeps its scan code, while the characters of F1, F4 and F8 send nothing. Split literals keep
// a letter or digit after ESC from being read as part of the hex escape.
const Case kCases[] = {
    {"a letter", "a", 0, "a", "a", "a"},
    {"Enter", "\r", 0, "\r", "\r", "\r"},
    {"Backspace", "\b", 0, "\b", "\b", "\x7f"},
    {"Ctrl-C", "\x03", 0, "\x03", "\x03", "\x03"},
    {"an accented letter", "\x82", 0, "\x82", "\x82", "\xc3\xa9"},
    {"F1's character", "\xfe", 0, "\xfe", "", ""},
    {"F4's character", "\xfb", 0, "\xfb", "", ""},
    {"F8's character", "\xf7", 0, "\xf7", "", ""},
    {"Up", scan(72), 0, scan(72), "\x1b[A", "\x1b[A"},
    {"Down", scan(80), 0, scan(80), "\x1b[B", "\x1b[B"},
    {"Right", scan(77), 0, scan(77), "\x1b[C", "\x1b[C"},
    {"Left", scan(75), 0, scan(75), "\x1b[D", "\x1b[D"},
    {"Home", scan(71), 0, scan(71), "\x1b[H", "\x1b[H"},
    {"End", scan(79), 0, scan(79), "\x1b[K", "\x1b[F"},
    {"PgUp", scan(73), 0, scan(73), "\x1b[V", "\x1b[5~"},
    {"PgDn", scan(81), 0, scan(81), "\x1b[U", "\x1b[6~"},
    {"Ins", scan(82), 0, scan(82), "\x1b[@", "\x1b[2~"},
    {"Del", scan(83), 0, scan(83), "\x7f", "\x1b[3~"},
    {"F9", scan(67), 0, scan(67), scan(67), "\x1b[20~"},
    {"F10", scan(68), 0, scan(68), scan(68), "\x1b[21~"},
    {"F11", scan(133), 0, scan(133), scan(133), "\x1b[23~"},
    {"F12", scan(134), 0, scan(134), scan(134), "\x1b[24~"},
    {"Alt+A", scan(30), 0, scan(30), scan(30),
     "\x1b"
     "a"},
    {"Alt+M", scan(50), 0, scan(50), scan(50), "\x1bm"},
    {"Alt+1", scan(120), 0, scan(120), scan(120),
     "\x1b"
     "1"},
    {"Alt+Backspace", scan(14), 0, scan(14), scan(14), "\x1b\x7f"},
    {"Shift+Up", scan(72), kS, scan(72), "\x1b[A", "\x1b[1;2A"},
    {"Ctrl+Left", scan(115), 0, scan(115), scan(115), "\x1b[1;5D"},
    {"Ctrl+Shift+Right", scan(116), kS, scan(116), scan(116), "\x1b[1;6C"},
    {"Alt+Up", scan(152), 0, scan(152), scan(152), "\x1b[1;3A"},
    {"Ctrl+End", scan(117), 0, scan(117), scan(117), "\x1b[1;5F"},
    {"Shift+PgUp", scan(73), kS, scan(73), "\x1b[V", "\x1b[5;2~"},
    {"Ctrl+Del", scan(147), 0, scan(147), scan(147), "\x1b[3;5~"},
    {"Shift+F1", scan(84), kS, scan(84), scan(84), "\x1b[1;2P"},
    {"Ctrl+F5", scan(98), 0, scan(98), scan(98), "\x1b[15;5~"},
    {"Alt+F12", scan(140), 0, scan(140), scan(140), "\x1b[24;3~"},
    // Where the terminal told more modifiers than the scan code holds.
    {"Ctrl+Alt+Up", scan(152), kC | kA, scan(152), scan(152), "\x1b[1;7A"},
    {"Ctrl+Alt+Shift+F5", scan(108), kC | kA | kS, scan(108), scan(108), "\x1b[15;8~"},
    {"Alt+Shift+A", scan(30), kA | kS, scan(30), scan(30),
     "\x1b"
     "A"},
    {"Shift+Tab", scan(15), 0, scan(15), scan(15), "\x1b[Z"},
    {"Ctrl-@", scan(3), 0, scan(3), scan(3), Text(1, '\0')},
};

// Makes a failed comparison readable: ESC [ A is shown as \27[A. The unsigned loop variable gives
// bytes above 127 their value from 128 to 255, not a negative number.
std::string shown(const Text& bytes) {
  std::string out;
  for (unsigned char c : bytes)
    out += c >= 32 && c < 127 ? std::string(1, c) : "\\" + std::to_string(c);
  return out;
}

class ProfileKeys : public ::testing::Test {
 protected:
  // The vt profile's cursor keys depend on a mode the emulator holds, so the emulator is set up
  // afresh with the vt sequences before a test.
  void SetUp() override {
    Sim::reset();
    DisplayEmulator::init();
    DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Vt);
  }
  // The sequence set is shared state that outlives the fixture, so it is put back for the tests
  // that follow.
  void TearDown() override {
    DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Faithful);
  }
};

TEST_F(ProfileKeys, EachProfileSendsItsOwnBytes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(shown(profile(ProfileId::Dos).keyBytes(c.key, c.modifiers)), shown(c.dos)) << c.what;
    EXPECT_EQ(shown(profile(ProfileId::Bbs).keyBytes(c.key, c.modifiers)), shown(c.bbs)) << c.what;
    EXPECT_EQ(shown(profile(ProfileId::Vt).keyBytes(c.key, c.modifiers)), shown(c.vt)) << c.what;
  }
}

// The mode lives in the emulator, not in the profile: the same keyBytes call gives ESC O A while
// it is on and ESC [ A again once it is off.
TEST_F(ProfileKeys, ApplicationCursorKeysSendEscO) {
  DisplayEmulator::putString("\x1b[?1h");
  if (!DisplayEmulator::applicationCursorKeys())
    GTEST_SKIP() << "the emulator does not act on ESC [ ? 1 h in the vt set yet";
  const Profile& vt = profile(ProfileId::Vt);
  EXPECT_EQ(shown(vt.keyBytes(scan(72), 0)), shown("\x1bOA"));
  EXPECT_EQ(shown(vt.keyBytes(scan(75), 0)), shown("\x1bOD"));
  EXPECT_EQ(shown(vt.keyBytes(scan(71), 0)), shown("\x1bOH"));
  // A modified key, and the editing keys, are as before.
  EXPECT_EQ(shown(vt.keyBytes(scan(141), 0)), shown("\x1b[1;5A"));
  EXPECT_EQ(shown(vt.keyBytes(scan(73), 0)), shown("\x1b[5~"));
  DisplayEmulator::putString("\x1b[?1l");
  EXPECT_EQ(shown(vt.keyBytes(scan(72), 0)), shown("\x1b[A"));
}

TEST(ProfileTable, NamesAndRows) {
  EXPECT_EQ(profileNamed("VT"), &profile(ProfileId::Vt));
  EXPECT_EQ(profileNamed("bbs"), &profile(ProfileId::Bbs));
  EXPECT_EQ(profileNamed("amiga"), nullptr);
  // A page ends at row 25 whatever its size, so one of 24 rows has to start at row 2, and
  // told.rows has to agree with its size.
  for (const Profile& p : profiles()) {
    EXPECT_EQ(&profile(p.id), &p);
    EXPECT_EQ(p.pageTop() + p.pageRows - 1, 25) << p.name;
    EXPECT_EQ(p.told.rows, p.pageRows) << p.name;
  }
  EXPECT_TRUE(profile(ProfileId::Dos).commandKeysSend);
  EXPECT_FALSE(profile(ProfileId::Vt).commandKeysSend);
}

}  // namespace
