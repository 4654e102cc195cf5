// Music sequences (collected, played, cancelled, bounded) and the cursor
// position report.
#include <string>
#include <vector>

#include "emulator_fixture.h"
#include "host/serial_line.h"

namespace {

using Pair = std::pair<int, int>;
using DisplayEmulator::kMaxMusicText;
using DisplayEmulator::ParserState;

// The texts handed to the host, in order. A tune the host rejects is listed too, which
// RejectedTuneEndsOnlyTheTune counts on.
std::vector<std::string> tunes() {
  std::vector<std::string> out;
  for (const auto& t : Sim::tunes()) out.push_back(t.tune);
  return out;
}

// A copy of all pages with their attributes, to compare before and after.
std::vector<uint8_t> memory() { return {Video::memory(), Video::memory() + Video::memorySize()}; }

int trapped;
int trappedNumber;
// Counts the error, keeps its number and lets the program go on after the failed call. The number
// is read before resumeNext ends the handling.
void countingTrap() {
  ++trapped;
  trappedNumber = ErrorTrap::errorNumber();
  ErrorTrap::resumeNext();
}

class MusicTest : public EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    trapped = 0;
    trappedNumber = 0;
    ErrorTrap::setHandler(countingTrap);
    // Gives the page something to lose and puts the cursor at row 3, column 4, where the tests
    // look for text that gets drawn.
    feed("ab\x1b[3;4H");
  }
  // Both halves matter: a parser back in Ground with tune text still collected would be only
  // partly reset.
  static void expectIdle() {
    EXPECT_TRUE(idle());
    EXPECT_EQ(DisplayEmulator::tuneLength(), 0u);
  }
};

TEST_F(MusicTest, TuneIsPlayedAndNothingIsShown) {
  const auto before = memory();
  // The line break inside the tune belongs to its text and is passed on; the 0x0e ends it and is
  // not.
  feed("\x1b[MFT120L8CDE\r\nP8\x0e");
  EXPECT_EQ(tunes(), std::vector<std::string>{"T120L8CDE\r\nP8"});
  EXPECT_EQ(memory(), before);
  EXPECT_EQ(cursorOf(emu()), Pair(4, 3));
  expectIdle();
  feed("z");
  EXPECT_EQ(ch(3, 4), 'z');
}

TEST_F(MusicTest, ParametersBeforeTheIntroducerAreIgnored) {
  feed("\x1b[3MFCC\x0e\x1b[2;5MFDD\x0e");
  EXPECT_EQ(tunes(), (std::vector<std::string>{"CC", "DD"}));
}

TEST_F(MusicTest, DisabledMusicIsSwallowedSilently) {
  DisplayEmulator::setMusicEnabled(false);
  EXPECT_FALSE(emu().musicEnabled);
  const auto before = memory();
  // Switched off, the sequence must still be read up to its 0x0e, or the notes would land on the
  // screen.
  feed("\x1b[MFT120CDE\x0e");
  EXPECT_TRUE(tunes().empty());
  EXPECT_EQ(memory(), before);
  expectIdle();
}

TEST_F(MusicTest, EnabledMusicPlaysTheTune) {
  DisplayEmulator::setMusicEnabled(true);
  EXPECT_TRUE(emu().musicEnabled);
  feed("\x1b[MFC\x0e");
  EXPECT_EQ(tunes().size(), 1u);
}

TEST_F(MusicTest, IntroducerWithoutFShowsTheCharacter) {
  // Any character but F after the M ends the sequence and is drawn itself, so B appears and the M
  // does not.
  feed("\x1b[2MBc");
  EXPECT_EQ(text(3, 4, 5), "Bc");
  expectIdle();
  EXPECT_TRUE(tunes().empty());
}

TEST_F(MusicTest, EscapeCancelsTheTuneAndStartsASequence) {
  feed("\x1b[MFCDE\x1b[2J");
  EXPECT_TRUE(tunes().empty());
  EXPECT_EQ(text(1, 1, 2), "  ");
  EXPECT_EQ(cursorOf(emu()), Pair(1, 1));
  expectIdle();

  // The same one step earlier: the ESC comes after the M, before the F that would open a tune.
  feed("xy\x1b[M\x1b[2J");
  EXPECT_EQ(text(1, 1, 2), "  ");
  expectIdle();
}

// A tune that never ends is dropped at the bound; the byte that would pass
// it is handled as ordinary input, and so is everything after it.
TEST_F(MusicTest, EndlessTuneIsDroppedAtTheBound) {
  // Exactly at the bound the text is still held and the tune still open; only one more byte tips
  // it over.
  feed("\x1b[MF" + std::string(kMaxMusicText, 'C'));
  EXPECT_EQ(DisplayEmulator::tuneLength(), kMaxMusicText);
  EXPECT_EQ(DisplayEmulator::parserState(), ParserState::Tune);
  // X is that byte. It is drawn, and the colour sequence behind it works again, so Y comes out
  // bright red.
  feed("X\x1b[1;31mY");
  EXPECT_TRUE(tunes().empty());
  expectIdle();
  EXPECT_EQ(text(3, 4, 5), "XY");
  EXPECT_EQ(attr(3, 5), 0x0C);

  // A control as the overflowing byte acts.
  feed("\x1b[MF" + std::string(kMaxMusicText, 'C') + "\x1b[H");
  expectIdle();
  EXPECT_EQ(cursorOf(emu()), Pair(1, 1));
}

TEST_F(MusicTest, TuneOfExactlyTheBoundIsPlayed) {
  // The closing 0x0e isn't counted against the bound.
  feed("\x1b[MF" + std::string(kMaxMusicText, 'C') + "\x0e");
  ASSERT_EQ(tunes().size(), 1u);
  EXPECT_EQ(tunes()[0].size(), kMaxMusicText);
}

// The main error trap stays in force after a tune: a later host error still
// reaches it.
TEST_F(MusicTest, TrapStaysInForceAfterATune) {
  feed("\x1b[MFCDE\x0e");
  ASSERT_EQ(tunes().size(), 1u);
  EXPECT_TRUE(ErrorTrap::handlerSet());
  feed("\x1b[6n");  // no line open: the send raises BadFileNumber
  EXPECT_EQ(trapped, 1);
  EXPECT_EQ(trappedNumber, HostErrorNumber::BadFileNumber);
  EXPECT_TRUE(Sim::untrappedReport().empty());
}

TEST_F(MusicTest, RejectedTuneEndsOnlyTheTune) {
  Sim::failNextTune(HostErrorNumber::IllegalFunctionCall);
  feed(
      "\x1b[MFCDQ\x0e"
      "ok");
  EXPECT_EQ(trapped, 1);
  EXPECT_EQ(trappedNumber, HostErrorNumber::IllegalFunctionCall);
  // The trap has resumed, so a later error can reach it again.
  EXPECT_FALSE(ErrorTrap::busy());
  EXPECT_TRUE(ErrorTrap::handlerSet());
  expectIdle();
  EXPECT_EQ(text(3, 4, 5), "ok");
  feed("\x1b[MFCDE\x0e");
  // The rejected tune and the one after it.
  EXPECT_EQ(tunes().size(), 2u);
}

// A trap may leave by transferring control (a throw passes through every
// trapped call); it must not leave the music sequence open behind it.
TEST_F(MusicTest, TrapThatLeavesDuringATuneLeavesNoSequenceOpen) {
  struct Leave {};
  ErrorTrap::setHandler([] { throw Leave{}; });
  Sim::failNextTune(HostErrorNumber::FileNotFound);
  // When the trap throws, code placed after the host call is skipped, so the sequence has to be
  // closed before the call or while the stack unwinds.
  EXPECT_THROW(feed("\x1b[MFCDE\x0e"), Leave);
  expectIdle();
  feed("ok");
  EXPECT_EQ(text(3, 4, 5), "ok");
}

// Opens the line the report is sent on; without one the send raises an error instead.
class ReportTest : public EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    SerialLine::open("com1:2400,N,8,1");
  }
};

TEST_F(ReportTest, ReportGivesTheAbsolutePositionInTwoDigits) {
  struct Case {
    const char* bytes;
    const char* report;
  };
  const Case cases[] = {
      {"\x1b[3;7H\x1b[6n", "\x1b[03;07R"},
      {"\x1b[25;80H\x1b[6n", "\x1b[25;80R"},
      {"\x1b[12;34H\x1b[5n", "\x1b[12;34R"},
      {"\x1b[n", "\x1b[01;01R"},
  };
  for (const Case& c : cases) {
    // Homes the cursor again: the last case has no move of its own and expects 01;01 after one
    // that went to 12;34.
    DisplayEmulator::init();
    // Leaves only this case's report to compare.
    Sim::clearSent();
    const auto before = memory();
    feed(c.bytes);
    EXPECT_EQ(Sim::sentText(), c.report) << c.bytes + 1;
    EXPECT_EQ(memory(), before);
  }
}

TEST_F(ReportTest, ReportCountsFromTheScreenNotTheWindow) {
  window(10, 5, 40, 20);
  // In the window the cursor is at its first row and column, but the report must say row 5, column
  // 10.
  feed("\x1b[6n");
  EXPECT_EQ(Sim::sentText(), "\x1b[05;10R");
  EXPECT_EQ(cursorOf(emu()), Pair(10, 5));
}

TEST_F(ReportTest, ReportKeepsTheLastTwoDigits) {
  Video::Geometry tall;
  tall.rows = 120;
  tall.pageSize = 120 * 160;
  tall.pages = 1;
  Video::configure(tall);
  // Must follow configure, so that the emulator starts on the 120-row page and row 100 is within
  // reach.
  DisplayEmulator::init();
  feed("\x1b[100;5H\x1b[6n");
  // Row 100 is cut to its last two digits, 00.
  EXPECT_EQ(Sim::sentText(), "\x1b[00;05R");
}

}  // namespace
