// The simulated speaker: the notes it records and the virtual time they take.
#include <gtest/gtest.h>

#include "host/sim/sim.h"
#include "host/speaker.h"
#include "runtime/host_error.h"

namespace {

class SimSpeaker : public ::testing::Test {
 protected:
  void SetUp() override { Sim::reset(); }
};

// At T240 a quarter note lasts 60 / 240 = 0.25 s, so an L8 note takes 125000 us: seven eighths of
// it sound (109375) and one eighth is silent (15625).
TEST_F(SimSpeaker, ForegroundTuneTakesItsVirtualTime) {
  Speaker::playTune("T240 L8 O3 C E G");
  const auto& notes = Sim::notes();
  ASSERT_EQ(notes.size(), 3u);
  const double hertz[] = {261.63, 329.63, 392.0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[i].at, Sim::Micros(i) * 125000);
    EXPECT_NEAR(notes[i].hertz, hertz[i], 0.01);
    EXPECT_EQ(notes[i].sound, 109375);
    EXPECT_EQ(notes[i].silent, 15625);
    EXPECT_FALSE(notes[i].background);
  }
  EXPECT_EQ(Sim::now(), 375000);
  ASSERT_EQ(Sim::tunes().size(), 1u);
  EXPECT_EQ(Sim::tunes()[0].tune, "T240 L8 O3 C E G");
}

// C and D take 500000 us each in the default tempo while the clock stays at 0. The bell's note
// starts at 1000000, behind them, but its tone record holds 0, the time of the call.
TEST_F(SimSpeaker, BackgroundTuneDoesNotHoldUpAndTheBellFollowsIt) {
  Speaker::playTune("MB C D");
  EXPECT_EQ(Sim::now(), 0);
  Speaker::tone(3140, 1.25);
  ASSERT_EQ(Sim::notes().size(), 3u);
  EXPECT_TRUE(Sim::notes()[1].background);
  EXPECT_EQ(Sim::notes()[2].at, 1000000);
  EXPECT_EQ(Sim::notes()[2].sound, Sim::ticks(1.25));
  EXPECT_EQ(Sim::now(), 1000000 + Sim::ticks(1.25));
  ASSERT_EQ(Sim::tones().size(), 1u);  // the older records stay as they were
  EXPECT_EQ(Sim::tones()[0].at, 0);
}

TEST_F(SimSpeaker, BeepIsRecordedAsBeepToneAndNote) {
  Speaker::beep();
  EXPECT_EQ(Sim::beeps(), 1);
  ASSERT_EQ(Sim::notes().size(), 1u);
  EXPECT_EQ(Sim::notes()[0].hertz, 800);
  EXPECT_EQ(Sim::notes()[0].sound, Sim::kSecond / 4);
  EXPECT_EQ(Sim::now(), Sim::kSecond / 4);
}

TEST_F(SimSpeaker, FaultyTuneRaises5AfterThePartBeforeIt) {
  int error = 0;
  try {
    Speaker::playTune("C D X E");
  } catch (const HostError& e) {
    error = e.number;
  }
  EXPECT_EQ(error, HostErrorNumber::IllegalFunctionCall);
  EXPECT_EQ(Sim::notes().size(), 2u);
  EXPECT_EQ(Sim::now(), 1000000);
}

// Settings that survived the reset would give A 220 Hz for 7.5 s, behind the queued C, instead of
// 880 Hz for half a second at 0.
TEST_F(SimSpeaker, ResetForgetsTheTuneSettingsAndTheQueue) {
  Speaker::playTune("MB O2 L1 T32 C");
  Sim::reset();
  Speaker::playTune("A");
  ASSERT_EQ(Sim::notes().size(), 1u);
  EXPECT_EQ(Sim::notes()[0].at, 0);
  EXPECT_NEAR(Sim::notes()[0].hertz, 880, 0.01);
  EXPECT_EQ(Sim::now(), 500000);
}

// C starts at 0 and D at 500000, both before the stop; E would start at 1000000 and is not among
// the recorded notes.
TEST_F(SimSpeaker, StopTimeEndsTheRunDuringATune) {
  Sim::stopAt(600000);
  EXPECT_THROW(Speaker::playTune("C D E"), SimEnd);
  EXPECT_EQ(Sim::notes().size(), 2u);
}

}  // namespace
