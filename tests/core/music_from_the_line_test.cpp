// Music sent by the far side holds the terminal for a bounded time: a tune
// plays at most a minute, a key stops it and is then handled as any key, and
// background music goes on while keys are typed.
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "host/keyboard.h"

namespace {

using CoreTest::byteText;
using CoreTest::Scenario;

constexpr Sim::Micros kTuneArrives = 10 * Sim::kSecond;
constexpr Sim::Micros kKeyAt = 12 * Sim::kSecond;

// The emulator's cursor starts on the status line's row: text from the line
// begins two rows down.
// Nearly the longest tune the emulator collects: 4000 quarter notes, 33
// minutes at the default tempo.
Text longTune(const char* mode) { return "\n\n\x1b[MF" + Text(mode) + Text(4000, 'C') + "\x0e"; }

// Sent in pieces a millisecond apart, each within the receive buffer.
// Something comes long after, so the run goes on past the tune.
void lineSends(Sim::Micros from, const Text& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 256) {
    Sim::lineBytesAt(from + Sim::Micros(at / 256) * 1000, bytes.substr(at, 256));
  }
  Sim::lineBytesAt(from + 1000 * Sim::kSecond, "!");
}

bool shown(const std::string& text) {
  for (int row = 2; row <= 25; ++row) {
    if (Sim::rowUtf8(0, row).find(text) != std::string::npos) return true;
  }
  return false;
}

Sim::Micros endOf(const Sim::NoteRecord& note) { return note.at + note.sound + note.silent; }

class MusicFromTheLine : public Scenario {};

TEST_F(MusicFromTheLine, ATunePlaysAtMostAMinuteThenTheTerminalGoesOn) {
  normalStart();
  lineSends(kTuneArrives, longTune("MF") + "after");
  run();
  ASSERT_FALSE(Sim::notes().empty());
  const Sim::Micros first = Sim::notes().front().at;
  EXPECT_NEAR(double(endOf(Sim::notes().back()) - first), 60e6, 1000);
  EXPECT_TRUE(shown("after"));
}

TEST_F(MusicFromTheLine, AKeyStopsTheTuneAndIsHandledAtOnce) {
  struct Case {
    const char* what;
    KeyEvent key;
    Text sent;
    bool ends;
  };
  const Case cases[] = {
      {"a letter", {'a', 0x1E}, "a", false},
      {"F7", {0, 0x41}, byteText(248), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // a fresh program and folder for each case
    SetUp();
    normalStart();
    lineSends(kTuneArrives, longTune("MF") + "after");
    Sim::keyAt(kKeyAt, c.key);
    const std::optional<int> status = run();
    EXPECT_EQ(status.has_value(), c.ends);
    EXPECT_EQ(sentSince(kTuneArrives), c.sent);
    ASSERT_FALSE(Sim::sent().empty());
    EXPECT_EQ(Sim::sent().back().at, kKeyAt);
    ASSERT_FALSE(Sim::notes().empty());
    EXPECT_LE(endOf(Sim::notes().back()), kKeyAt);
    EXPECT_GT(endOf(Sim::notes().back()), kTuneArrives);
    if (!c.ends) {
      EXPECT_TRUE(shown("after"));
    }
  }
}

TEST_F(MusicFromTheLine, BackgroundMusicPlaysOnWhileKeysAreTyped) {
  normalStart();
  Sim::lineBytesAt(kTuneArrives, "\x1b[MFMB T120 L4 CDEFGAB\x0e");  // 3.5 s
  Sim::keysAt(kTuneArrives + Sim::kSecond, "x");
  run();
  ASSERT_EQ(Sim::notes().size(), 7u);
  EXPECT_EQ(endOf(Sim::notes().back()) - Sim::notes().front().at, 3500000);
  EXPECT_EQ(Sim::sent().back().at, kTuneArrives + Sim::kSecond);
  EXPECT_EQ(sentSince(kTuneArrives), "x");
}

}  // namespace
