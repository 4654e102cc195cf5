// The timestamped log on a clock the test moves: lines and their times for
// text in pieces, a line without its end, sequences taken out, CP437 art,
// UTF-8 in the vt profile, and what was typed.
#include "runtime/line_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/sim/sim.h"

namespace {

// The log's time in microseconds, moved by hand.
int64_t fakeNow = 0;
int64_t fakeClock() { return fakeNow; }
// 2026-12-25 14:30:01.123 UTC.
constexpr int64_t kStart = 1798209001123000;

class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    Sim::reset();
    // Fixes the zone before the log starts, so that local times come out as UTC; tzset makes the C
    // library take up the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    fakeNow = kStart;
    ASSERT_EQ(LineLog::start(dir_.path() + "/session.log", typed(), fakeClock), "");
  }
  void TearDown() override { LineLog::stop(); }
  // Called from SetUp, when the derived object is complete, so TypedLog's override decides whether
  // typed keys are logged.
  virtual bool typed() const { return false; }

  void receive(const std::string& bytes, bool utf8 = false) {
    for (unsigned char byte : bytes) LineLog::received(byte, utf8);
  }
  // Moves the clock, then calls keepUp so that the log can act on the time that has passed.
  void after(int64_t millis) {
    fakeNow += millis * 1000;
    LineLog::keepUp(false);
  }
  // The flush brings finished lines to the file but leaves an unfinished one waiting, which the
  // login test relies on.
  std::string written() {
    LineLog::flush();
    return dir_.read("session.log");
  }

  TempDir dir_;
};

// The stamp is taken when the line begins, not at its end. The empty line and next begin at 123 +
// 200 + 300 + 10 = 633 ms.
TEST_F(Log, ALineInPiecesIsOneLineWithTheTimeItBegan) {
  receive("Hel");
  after(200);
  receive("lo, wor");
  after(300);
  receive("ld\r\n");
  after(10);
  receive("\r\nnext\n");
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 Hello, world\n"
            "2026-12-25 14:30:01.633 \n"
            "2026-12-25 14:30:01.633 next\n");
}

// At 999 ms the prompt is still held back; at 1000 ms it is written with the time it began. root
// comes 2.5 s later: 1.123 + 1 + 2.5 = 4.623.
TEST_F(Log, ALineWithoutItsEndIsWrittenAfterASecondAndItsRestIsANewLine) {
  receive("login: ");
  after(999);
  EXPECT_EQ(written(), "");
  after(1);
  EXPECT_EQ(written(), "2026-12-25 14:30:01.123 login: \n");
  after(2500);
  receive("root\r\n");
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 login: \n"
            "2026-12-25 14:30:04.623 root\n");
}

// CR and Backspace move back, and later characters replace what stood there: XY over abcdef gives
// XYcdef. The tab fills up to column 9. The length 6 is given because that text holds a zero byte.
TEST_F(Log, TheLineIsKeptAsLastDrawn) {
  receive("Progress 10%\rProgress 55%\r\n");
  receive("abcdef\rXY\r\n");
  receive("ab\bc\n");
  receive("a\tb\n");
  receive(std::string("\x07\x01z\x7f\x00\n", 6));
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 Progress 55%\n"
            "2026-12-25 14:30:01.123 XYcdef\n"
            "2026-12-25 14:30:01.123 ac\n"
            "2026-12-25 14:30:01.123 a       b\n"
            "2026-12-25 14:30:01.123 z\n");
}

// ESC [ 2 C moves over two columns and leaves two blanks. The title ends at BEL, the tune at 0x0e
// and the ESC P string at ESC \. The jump to row 10 does not break the line.
TEST_F(Log, SequencesAndControlStringsAreTakenOut) {
  receive("\x1b[1;31mRed\x1b[0m \x1b]0;user@host\x07text\x1b[2Cx\x1b[?25l\x1b(B!\r\n");
  receive(
      "\x1b[MFT120CDE\x0e"
      "after a tune\r\n");
  receive("\x1bP1;2qdata\x1b\\done \x1b[s\x1b[10;20Hplaced\r\n");
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 Red text  x!\n"
            "2026-12-25 14:30:01.123 after a tune\n"
            "2026-12-25 14:30:01.123 done placed\n");
}

TEST_F(Log, Cp437ArtIsWrittenAsTheCharactersItShows) {
  receive("\x1b[0;35m\xc9\xcd\xcd\xbb\x1b[1;36m \xdb\xb2\xb1\xb0 \x82t\x82\r\n");
  EXPECT_EQ(written(), "2026-12-25 14:30:01.123 ╔══╗ █▓▒░ été\n");
}

// A high byte that does not begin a valid UTF-8 sequence is read as CP437: 0xdb before a blank is
// the full block, 0xe2 before ( is Γ, and 0xc3 before CR is ├.
TEST_F(Log, InTheVtProfileUtf8PassesAndALoneHighByteIsCp437) {
  receive("\xe2\x96\x88 caf\xc3\xa9 \xf0\x9f\x98\x80 \xdb \xe2\x28 \xc3\r\n", true);
  // ESC [ M is delete-line there, not a tune: the text after it is text.
  receive("\x1b[Mkept\r\n", true);
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 █ café 😀 █ Γ( ├\n"
            "2026-12-25 14:30:01.123 kept\n");
}

TEST_F(Log, NothingTypedIsKeptUnlessAsked) {
  receive("$ ");
  LineLog::typed("l");
  LineLog::typed("s");
  LineLog::typed("\r");
  receive("ls\r\n");
  EXPECT_EQ(written(), "2026-12-25 14:30:01.123 $ ls\n");
}

// TearDown calls stop again, so a second stop must do no harm.
TEST_F(Log, StopWritesTheLineBeingReceived) {
  receive("half a li");
  LineLog::stop();
  EXPECT_EQ(dir_.read("session.log"), "2026-12-25 14:30:01.123 half a li\n");
}

class TypedLog : public Log {
  bool typed() const override { return true; }
};

TEST_F(TypedLog, WhatWasTypedIsMarked) {
  receive("Password: ");
  after(1000);
  // Backspace takes the x, which leaves secr. The cursor keys, as scan code or ESC sequence, add
  // nothing. A key that starts with zero needs its length given, or the string would be empty.
  for (const char* key : {"s", "e", "x", "\b", "c", "r", "\0H", "\xfb", "\x1b[A", "\r"})
    LineLog::typed(key[0] ? std::string(key) : std::string(key, 2));
  EXPECT_EQ(written(),
            "2026-12-25 14:30:01.123 Password: \n"
            "2026-12-25 14:30:02.123 > secr√\n");
}

TEST_F(Log, RealArtLeavesLinesOfTextOnly) {
  const std::filesystem::path art = ORVANE_ART_DIR;
  if (!std::filesystem::is_directory(art)) GTEST_SKIP() << "no ANSI art in " << art;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(art)) {
    if (entry.path().extension() != ".ans" || files++ == 5) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    receive(bytes.str());
  }
  LineLog::stop();
  std::istringstream lines(dir_.read("session.log"));
  // The stamp's form is "2026-12-25 14:30:01.123 ", the text after it has no
  // control byte.
  const std::string form = "dddd-dd-dd dd:dd:dd.ddd ";
  const auto stamped = [&](const std::string& text) {
    for (size_t i = 0; i < form.size(); ++i)
      if (form[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != form[i]) return false;
    return true;
  };
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The checks below use the first 24 characters, so a shorter line has to end the test here.
    ASSERT_GE(line.size(), 24u) << line;
    EXPECT_TRUE(stamped(line)) << line;
    // The cast keeps UTF-8 bytes, negative where char is signed, from counting as below 32.
    EXPECT_TRUE(std::none_of(line.begin() + 24, line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 || c == 127;
    })) << line;
  }
  // An empty log would pass the loop without a single check.
  EXPECT_GT(count, 20);
}

}  // namespace
