// The music macro language: the notes each tune gives, and where a faulty
// tune stops.
#include "music/music_macro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two times add up to the note's whole length: at the defaults 437.5 + 62.5 = 500 ms. A rest
// has 0 hertz and is all silence. Rows that leave out the last field expect a foreground note.
struct Expected {
  double hertz;
  double soundMs;
  double silentMs;
  bool background = false;
};

// Lengths can be worked out by hand: a whole note lasts four beats of 60/T seconds, so T255 L64
// gives about 14.7 ms, split 7/8 to 1/8 into 12.9 and 1.8. Each dot multiplies by 1.5, so C..
// lasts 500 x 2.25 = 1125 ms.
struct TuneCase {
  const char* tune;
  std::vector<Expected> notes;
};

void expectNotes(const Music::ParsedTune& parsed, const std::vector<Expected>& notes,
                 const std::string& tune) {
  // A wrong count ends the comparison here, because the loop indexes both lists by the expected
  // size.
  ASSERT_EQ(parsed.notes.size(), notes.size()) << tune;
  for (size_t i = 0; i < notes.size(); ++i) {
    const Music::Note& got = parsed.notes[i];
    SCOPED_TRACE(tune + " note " + std::to_string(i));
    // The tables give frequencies to one decimal, so the tolerance is half of that last digit. The
    // times below are allowed half a millisecond.
    EXPECT_NEAR(got.hertz, notes[i].hertz, 0.05);
    EXPECT_NEAR(got.soundSeconds * 1000, notes[i].soundMs, 0.5);
    EXPECT_NEAR(got.silentSeconds * 1000, notes[i].silentMs, 0.5);
    EXPECT_EQ(got.background, notes[i].background);
  }
}

// At the defaults (T120, L4, MN) a quarter note lasts 500 ms and sounds 7/8.
const std::vector<TuneCase> kTunes = {
    {"A", {{880.0, 437.5, 62.5}}},
    {"O3A", {{440.0, 437.5, 62.5}}},
    {"O3C", {{261.6, 437.5, 62.5}}},
    {"CDEFGAB",
     {{523.3, 437.5, 62.5},
      {587.3, 437.5, 62.5},
      {659.3, 437.5, 62.5},
      {698.5, 437.5, 62.5},
      {784.0, 437.5, 62.5},
      {880.0, 437.5, 62.5},
      {987.8, 437.5, 62.5}}},
    {"T60 L8 O2 C", {{130.8, 437.5, 62.5}}},
    {"T255 L64 C", {{523.3, 12.9, 1.8}}},
    {"T32 L1 C", {{523.3, 6562.5, 937.5}}},
    {"ML C", {{523.3, 500, 0}}},
    {"MS C", {{523.3, 375, 125}}},
    {"MS C MN D ML E", {{523.3, 375, 125}, {587.3, 437.5, 62.5}, {659.3, 500, 0}}},
    {"C.", {{523.3, 656.25, 93.75}}},
    {"C..", {{523.3, 984.4, 140.6}}},
    {"C8", {{523.3, 218.75, 31.25}}},
    {"C8.", {{523.3, 328.1, 46.9}}},
    {"L16 C C4 C", {{523.3, 109.4, 15.6}, {523.3, 437.5, 62.5}, {523.3, 109.4, 15.6}}},
    {"O3 C# C+ D-", {{277.2, 437.5, 62.5}, {277.2, 437.5, 62.5}, {277.2, 437.5, 62.5}}},
    {"O3 C-", {{246.9, 437.5, 62.5}}},
    {"O3 E# B#", {{349.2, 437.5, 62.5}, {523.3, 437.5, 62.5}}},
    {"O3 F#8.", {{370.0, 328.1, 46.9}}},
    {"N46 N1 N84", {{440.0, 437.5, 62.5}, {32.7, 437.5, 62.5}, {3951.1, 437.5, 62.5}}},
    {"N0 N46.", {{0, 0, 500}, {440.0, 656.25, 93.75}}},
    {"P4 P8. P1", {{0, 0, 500}, {0, 0, 375}, {0, 0, 2000}}},
    {"ML P4", {{0, 0, 500}}},
    {"<A >>A", {{440.0, 437.5, 62.5}, {1760.0, 437.5, 62.5}}},
    {"O6 > A", {{3520.0, 437.5, 62.5}}},
    {"O0 << A", {{55.0, 437.5, 62.5}}},
    {"t240l8o3cde", {{261.6, 109.4, 15.6}, {293.7, 109.4, 15.6}, {329.6, 109.4, 15.6}}},
    {"  c   d  ", {{523.3, 437.5, 62.5}, {587.3, 437.5, 62.5}}},
    {"MB C D MF E",
     {{523.3, 437.5, 62.5, true}, {587.3, 437.5, 62.5, true}, {659.3, 437.5, 62.5, false}}},
    {"mb p8", {{0, 0, 250, true}}},
    {"O 3 L 8 A 4", {{440.0, 437.5, 62.5}}},
    {"", {}},
    {"O2 L2 T90 MS", {}},
};

TEST(MusicMacro, TunesGiveTheirNotes) {
  for (const TuneCase& c : kTunes) {
    // Settings are new for each tune, because parsing changes them and an octave or tempo would
    // leak into the next row.
    Music::Settings settings;
    Music::ParsedTune parsed = Music::parseTune(c.tune, settings);
    EXPECT_FALSE(parsed.faulty) << c.tune;
    expectNotes(parsed, c.notes, c.tune);
  }
}

// The fault position is a zero-based index of where the faulty item begins, not of the bad
// character inside it: C O faults at 2, the O that lacks its number, and L65 at 0. In O0 C- it is
// the note at 3, since the octave itself is valid. In C## the first sharp belongs to the note and
// the second one faults at 2.
struct FaultCase {
  const char* tune;
  size_t notesBefore;
  size_t faultAt;
};

const std::vector<FaultCase> kFaults = {
    {"CDX", 2, 2},
    {"C D Q", 2, 4},
    {"X", 0, 0},
    {"O7C", 0, 0},
    {"C O", 1, 2},
    {"L0", 0, 0},
    {"L65", 0, 0},
    {"T31", 0, 0},
    {"T256", 0, 0},
    {"N85", 0, 0},
    {"N", 0, 0},
    {"P0", 0, 0},
    {"P65", 0, 0},
    {"P", 0, 0},
    {"C0", 0, 0},
    {"C65", 0, 0},
    {"MX", 0, 0},
    {"C M", 1, 2},
    {"O0 C-", 0, 3},
    {"O6 B#", 0, 3},
    {"O6 B+", 0, 3},
    {"C=", 1, 1},
    {"O=A;", 0, 0},
    {"C;D", 1, 1},
    {"C\rD", 1, 1},
    {"C\tD", 1, 1},
    {"#C", 0, 0},
    {"C##", 1, 2},
    {"C..........................", 0, 0},
    {"T999999999999999", 0, 0},
};

TEST(MusicMacro, FaultsStopTheTuneWhereTheyStand) {
  for (const FaultCase& c : kFaults) {
    Music::Settings settings;
    Music::ParsedTune parsed = Music::parseTune(c.tune, settings);
    EXPECT_TRUE(parsed.faulty) << c.tune;
    // Notes before the fault are kept, so CDX still gives two.
    EXPECT_EQ(parsed.notes.size(), c.notesBefore) << c.tune;
    EXPECT_EQ(parsed.faultAt, c.faultAt) << c.tune;
  }
}

// The second tune has only a note letter, so all else comes from the first: octave 2 makes A 220
// Hz, T60 L8 makes it 500 ms, MS splits that into 375 and 125, and MB puts it in the background.
TEST(MusicMacro, SettingsCarryOverFromTuneToTune) {
  Music::Settings settings;
  Music::parseTune("O2 T60 L8 MS MB", settings);
  Music::ParsedTune next = Music::parseTune("A", settings);
  expectNotes(next, {{220.0, 375, 125, true}}, "A after O2 T60 L8 MS MB");
}

// Q stops the parse, so O5 is not reached and the octave stays 2, while the changes made before
// the fault remain in the caller's settings.
TEST(MusicMacro, SettingsBeforeAFaultAreKept) {
  Music::Settings settings;
  Music::ParsedTune parsed = Music::parseTune("O2 T60 C Q O5", settings);
  EXPECT_TRUE(parsed.faulty);
  EXPECT_EQ(settings.octave, 2);
  EXPECT_EQ(settings.tempo, 60);
}

TEST(MusicMacro, EqualTemperament) {
  // Note 46 is the reference A. Note 58 is 12 semitones higher and so doubles it, and note 37 is 9
  // lower: 440 x 2^(-9/12) = 261.626.
  EXPECT_NEAR(Music::noteHertz(46), 440.0, 1e-9);
  EXPECT_NEAR(Music::noteHertz(37), 261.626, 1e-3);  // middle C, octave 3
  EXPECT_NEAR(Music::noteHertz(58), 880.0, 1e-9);
  // Starts at 2 because each note is compared with the one below it, and note 1 is the lowest that
  // sounds; N0 is a rest. The expected ratio is the twelfth root of 2.
  for (int n = 2; n <= Music::kHighestNote; ++n) {
    EXPECT_NEAR(Music::noteHertz(n) / Music::noteHertz(n - 1), 1.059463, 1e-6);
  }
}

}  // namespace
