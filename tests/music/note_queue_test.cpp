// The speaker's queue on a virtual clock: when notes start, when the caller
// gets control back, and the 32-note room for background music.
#include "music/note_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/host_error.h"

namespace {

using NoteQueue::Micros;

Micros virtualNow = 0;
Micros keyAt = -1;  // a key pressed then, if not -1
Micros silencedAt = -1;
struct Sounded {
  Micros at;
  Music::Note note;
  Micros handedOnAt;
};
std::vector<Sounded> sounded;

NoteQueue::Output virtualOutput() {
  return {[] { return virtualNow; },
          [](Micros at, bool keyStops) {
            if (keyStops && keyAt >= 0 && keyAt < at) {
              virtualNow = std::max(virtualNow, keyAt);
              return false;
            }
            virtualNow = std::max(virtualNow, at);
            return true;
          },
          [](const Music::Note& note, Micros at) {
            sounded.push_back({at, note, virtualNow});
          },
          [](Micros at) { silencedAt = at; }};
}

class NoteQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NoteQueue::reset();
    virtualNow = 1000;  // not zero, so start times are not mistaken for defaults
    keyAt = -1;
    silencedAt = -1;
    sounded.clear();
  }
  int hostError(auto&& run) {
    try {
      run();
    } catch (const HostError& error) {
      return error.number;
    }
    return 0;
  }
};

TEST_F(NoteQueueTest, ForegroundTuneReturnsWhenItHasSounded) {
  NoteQueue::playTune("CDE", virtualOutput());
  ASSERT_EQ(sounded.size(), 3u);
  EXPECT_EQ(sounded[0].at, 1000);
  EXPECT_EQ(sounded[1].at, 501000);
  EXPECT_EQ(sounded[2].at, 1001000);
  EXPECT_EQ(virtualNow, 1501000);
  EXPECT_EQ(NoteQueue::waiting(virtualNow), 0u);
}

TEST_F(NoteQueueTest, BackgroundTuneReturnsAtOnceAndAToneFollowsIt) {
  NoteQueue::playTune("MB CDE", virtualOutput());
  EXPECT_EQ(virtualNow, 1000);
  EXPECT_EQ(NoteQueue::waiting(virtualNow), 3u);
  NoteQueue::tone(3140, 1.25, virtualOutput());
  ASSERT_EQ(sounded.size(), 4u);
  EXPECT_EQ(sounded[3].at, 1501000);
  EXPECT_NEAR(sounded[3].note.hertz, 3140, 1e-9);
  EXPECT_EQ(virtualNow, 1501000 + Micros{68681});
}

TEST_F(NoteQueueTest, BackgroundWaitsForRoomPast32Notes) {
  Text tune = "MB";
  for (int i = 0; i < 40; ++i) tune += "C";
  NoteQueue::playTune(tune, virtualOutput());
  // The 33rd note waits for the first to end, ..., the 40th for the 8th.
  EXPECT_EQ(virtualNow, 1000 + 8 * Micros{500000});
  EXPECT_EQ(NoteQueue::waiting(virtualNow), 32u);
  ASSERT_EQ(sounded.size(), 40u);
  for (size_t i = 0; i < sounded.size(); ++i) EXPECT_EQ(sounded[i].at, 1000 + Micros(i) * 500000);
}

TEST_F(NoteQueueTest, ModeMayChangeWithinATune) {
  NoteQueue::playTune("C MB D E", virtualOutput());
  EXPECT_EQ(virtualNow, 501000);  // back after C; D and E go on in the background
  EXPECT_EQ(NoteQueue::waiting(virtualNow), 2u);

  NoteQueue::reset();
  sounded.clear();
  NoteQueue::playTune("MB C MF D", virtualOutput());
  EXPECT_EQ(virtualNow, 501000 + 1000000);  // D follows C and is waited for
}

TEST_F(NoteQueueTest, FaultyTunePlaysThePartBeforeTheFaultThenRaises5) {
  EXPECT_EQ(hostError([] { NoteQueue::playTune("C D X E", virtualOutput()); }),
            HostErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(sounded.size(), 2u);
  EXPECT_EQ(virtualNow, 1001000);

  sounded.clear();
  EXPECT_EQ(hostError([] { NoteQueue::playTune("MB C Q", virtualOutput()); }),
            HostErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(sounded.size(), 1u);
  EXPECT_EQ(virtualNow, 1001000);  // background: raised at once
}

TEST_F(NoteQueueTest, SettingsLastFromTuneToTune) {
  NoteQueue::playTune("O2 L8", virtualOutput());
  NoteQueue::playTune("A", virtualOutput());
  ASSERT_EQ(sounded.size(), 1u);
  EXPECT_NEAR(sounded[0].note.hertz, 220.0, 0.05);
  EXPECT_EQ(virtualNow, 1000 + 250000);
  NoteQueue::reset();
  EXPECT_EQ(NoteQueue::settings().octave, 4);
  EXPECT_EQ(NoteQueue::settings().length, 4);
}

TEST_F(NoteQueueTest, ToneAndBeep) {
  NoteQueue::tone(3140, 1.25, virtualOutput());
  NoteQueue::beep(virtualOutput());
  ASSERT_EQ(sounded.size(), 2u);
  EXPECT_NEAR(sounded[0].note.soundSeconds, 1.25 / 18.2, 1e-9);
  EXPECT_FALSE(sounded[0].note.background);
  EXPECT_NEAR(sounded[1].note.hertz, 800, 1e-9);
  EXPECT_NEAR(sounded[1].note.soundSeconds, 0.25, 1e-9);
  EXPECT_EQ(sounded[1].at, 1000 + 68681);
  EXPECT_EQ(virtualNow, 1000 + 68681 + 250000);
}

TEST_F(NoteQueueTest, ToneArgumentsOutOfRangeRaise5) {
  struct Case {
    double hertz, ticks;
  };
  for (Case c : {Case{36.9, 1}, Case{32768, 1}, Case{440, -1}, Case{440, 65536}}) {
    EXPECT_EQ(hostError([&] { NoteQueue::tone(c.hertz, c.ticks, virtualOutput()); }),
              HostErrorNumber::IllegalFunctionCall)
        << c.hertz << " Hz " << c.ticks << " ticks";
  }
  EXPECT_TRUE(sounded.empty());
  NoteQueue::tone(440, 0, virtualOutput());
  EXPECT_TRUE(sounded.empty());
  EXPECT_EQ(virtualNow, 1000);
}

TEST_F(NoteQueueTest, AfterTheQueueRunsDryANoteStartsNow) {
  NoteQueue::playTune("MB C", virtualOutput());
  virtualNow += 2000000;
  NoteQueue::playTune("MF D", virtualOutput());
  ASSERT_EQ(sounded.size(), 2u);
  EXPECT_EQ(sounded[1].at, 2001000);
}

}  // namespace

namespace {

TEST_F(NoteQueueTest, ATunesNotesAreHandedOnAtOnceEachWithItsStart) {
  NoteQueue::playTune("ML CDE", virtualOutput());
  ASSERT_EQ(sounded.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sounded[i].handedOnAt, 1000);
    EXPECT_EQ(sounded[i].at, 1000 + Micros(i) * 500000);  // each where the one before ends
  }
  EXPECT_EQ(virtualNow, 1501000);  // the caller waits for the last to end
}

TEST_F(NoteQueueTest, AKeyStopsATuneThatHoldsTheCallerAndSilencesTheSpeaker) {
  struct Case {
    const char* tune;
    Micros returnsAt;  // without a key
  };
  // Foreground notes, and background ones waiting for room past 32.
  const Case cases[] = {{"CDE", 1501000}, {"MB CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", 4001000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tune);
    SetUp();
    keyAt = 700000;
    NoteQueue::playTune(c.tune, virtualOutput());
    EXPECT_EQ(virtualNow, 700000);
    EXPECT_EQ(silencedAt, 700000);
    EXPECT_EQ(NoteQueue::waiting(virtualNow), 0u);
    // Without the key it would have held the caller to the end.
    SetUp();
    NoteQueue::playTune(c.tune, virtualOutput());
    EXPECT_EQ(virtualNow, c.returnsAt);
  }
}

TEST_F(NoteQueueTest, AKeyNeitherStopsBackgroundMusicNorATone) {
  keyAt = 0;  // waiting all along
  NoteQueue::playTune("MB CDE", virtualOutput());
  EXPECT_EQ(virtualNow, 1000);
  EXPECT_EQ(NoteQueue::waiting(virtualNow), 3u);
  NoteQueue::tone(3140, 1.25, virtualOutput());  // the bell waits behind the music
  EXPECT_EQ(virtualNow, 1501000 + Micros{68681});
  EXPECT_EQ(silencedAt, -1);
  EXPECT_EQ(sounded.size(), 4u);
}

TEST_F(NoteQueueTest, ATunePlaysAtMostAMinute) {
  const Text fourKilobytes(4096, 'C');  // half a second each: 34 minutes
  for (const char* mode : {"MF", "MB"}) {
    SCOPED_TRACE(mode);
    SetUp();
    NoteQueue::playTune(mode + fourKilobytes, virtualOutput());
    ASSERT_EQ(sounded.size(), 120u);
    const Sounded& last = sounded.back();
    EXPECT_EQ(last.at + std::llround((last.note.soundSeconds + last.note.silentSeconds) * 1e6),
              1000 + 60 * Micros{1000000});
  }
  // A note that would run past the minute is cut at it.
  SetUp();
  NoteQueue::playTune("MF T35 L1 C C C C C C C C C C", virtualOutput());  // 6.857 s each
  ASSERT_EQ(sounded.size(), 9u);
  EXPECT_NEAR(sounded[8].note.soundSeconds, 60 - 8 * 240.0 / 35, 1e-9);
  EXPECT_EQ(sounded[8].note.silentSeconds, 0);
  EXPECT_NEAR(double(virtualNow), 1000 + 60e6, 10);  // each note's length rounds to 1 us
  // The next tune has a minute of its own.
  const Micros before = virtualNow;
  NoteQueue::playTune("C", virtualOutput());
  EXPECT_EQ(virtualNow - before, 6000000 + std::llround(240.0 / 35 / 8 * 1e6));
}

}  // namespace
