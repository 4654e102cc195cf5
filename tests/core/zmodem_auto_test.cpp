// Zmodem that starts by itself, on the simulated host: a sender's header in
// the line's text runs the download F3's Zmodem download runs, with the
// header and what waited behind it handed to the transfer program; a
// receiver's opens the upload's name prompt; a start no sender answered
// draws its bytes afterwards on the terminal as it was; --zmodem-auto off
// draws the header as text, as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dial_settings.h"
#include "core_test_support.h"

namespace {

using CoreTest::kLoopStart;
using CoreTest::Scenario;

const std::string kZrqinit =
    "**\x18"
    "B00000000000000";
const std::string kZrinit =
    "**\x18"
    "B0100000023be50";
const std::string kAfterHeader = "\r\x8a\x11";  // lrzsz's line end and XON
const std::vector<Text> kDownload = {"pcz", "1", "2400", "d", "k", "rz", "r"};
const std::vector<Text> kDownloadSettings = {"ORVANE_DOWNLOAD_PATH=C:\\DOWNLOAD\\"};
constexpr Sim::Micros kMs = 1000;

class ZmodemAuto : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    normalStart();
    // Passes go on a millisecond apart, for a second with nothing new: the
    // bytes the terminal keeps (held, or given back) are drawn meanwhile.
    Sim::setIdlePolls(1000, kMs);
  }
};

// Page 0's rows, each ended by a line feed.
std::string page0() {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += Sim::rowText(0, row) + "\n";
  return text;
}

// Where `text` stands on page 0 as a row's start: the row, or 0.
int rowStarting(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (Sim::rowText(0, row).substr(0, text.size()) == text) return row;
  return 0;
}

// What stands, once ended by a line feed, in the screen of a run.
bool shownAt(const Sim::Command& run, const std::string& text) {
  return run.screen.find(text) != std::string::npos;
}

// The header arrives whole or in pieces, taken one byte a pass or many; the
// program starts on a screen that shows the text before it and none of it.
TEST_F(ZmodemAuto, ASendersHeaderRunsTheDownloadWithItsBytesFirst) {
  const std::vector<std::vector<std::string>> arrivals = {
      {"\r\nSending file\r\n" + kZrqinit + kAfterHeader},
      {"\r\nSending file\r\n**",
       "\x18"
       "B0000",
       "0000000000" + kAfterHeader},
      {"\r\nSending file\r\n*", "*", "\x18", "B000000000000", "00" + kAfterHeader},
  };
  for (int batch : {1, 4096}) {
    for (const std::vector<std::string>& pieces : arrivals) {
      SCOPED_TRACE("batch " + std::to_string(batch) + ", pieces " + std::to_string(pieces.size()));
      TearDown();
      SetUp();
      Sim::setPassBatch(batch);
      Sim::Micros at = kLoopStart;
      for (const std::string& piece : pieces) Sim::lineBytesAt(at += 30 * kMs, piece);
      Sim::keysAt(at + Sim::kSecond, "k");
      Sim::stopAt(at + 2 * Sim::kSecond);
      run();
      ASSERT_EQ(Sim::commands().size(), 1u);
      const Sim::Command& command = Sim::commands()[0];
      EXPECT_EQ(command.words, kDownload);
      EXPECT_EQ(command.settings, kDownloadSettings);
      EXPECT_EQ(command.shownPage, 0);
      EXPECT_TRUE(command.handedOver);
      EXPECT_EQ(command.ahead, kZrqinit + kAfterHeader);
      EXPECT_TRUE(shownAt(command, "Sending file   "));
      EXPECT_EQ(command.screen.find('*'), std::string::npos) << "the header was drawn";
      EXPECT_EQ(CoreTest::ScreenLog::count(Screen::ZmodemDownload), 1);
      EXPECT_EQ(CoreTest::ScreenLog::count(Screen::DownloadMenu), 0);
      // F3's closing prompt was answered, and the terminal's page cleared.
      EXPECT_EQ(page0().find("Sending file"), std::string::npos);
    }
  }
}

TEST_F(ZmodemAuto, OffDrawsTheHeaderAsText) {
  session.choices.zmodemAuto = false;
  Sim::lineBytesAt(kLoopStart, "\r\nSending file\r\n" + kZrqinit + kAfterHeader);
  Sim::stopAt(kLoopStart + Sim::kSecond);
  run();
  EXPECT_TRUE(Sim::commands().empty());
  const int row = rowStarting("Sending file");
  ASSERT_GT(row, 0) << page0();
  // The line end after it took the cursor back over its pads.
  EXPECT_EQ(Sim::rowText(0, row + 1).substr(0, 18),
            "\x8a\x11\x18"
            "B00000000000000")
      << page0();
}

// No sender answered the receiver: the terminal's page is as it was, and
// the header with everything that came after it is drawn there, once.
TEST_F(ZmodemAuto, AStartNoSenderAnsweredIsDrawnAfterwards) {
  const std::string line = "\r\ncat log\r\n" + kZrqinit + kAfterHeader;
  Sim::lineBytesAt(kLoopStart, line);
  Sim::returnFromNextHandOver(kZrqinit + kAfterHeader + "\nbash: nothing\r\n");
  Sim::nextCommandShows("pcz: Zmodem download on com1 at 2400 bps\r\npcz: no transfer.\r\n");
  Sim::stopAt(kLoopStart + Sim::kSecond);
  run();
  ASSERT_EQ(Sim::commands().size(), 1u);
  const int row = rowStarting("cat log");
  ASSERT_GT(row, 0) << page0();
  EXPECT_EQ(Sim::rowText(0, row + 1).substr(0, 18),
            "\x8a\x11\x18"
            "B00000000000000")
      << page0();
  EXPECT_EQ(Sim::rowText(0, row + 2).substr(2, 13), "bash: nothing") << page0();
  EXPECT_EQ(page0().find("pcz:"), std::string::npos) << page0();
  EXPECT_EQ(page0().find("Press any key"), std::string::npos) << page0();
}

// A star with nothing after it is drawn once the line has been quiet a
// moment, not at once and not never.
TEST_F(ZmodemAuto, APossibleStartAloneIsDrawnAfterAQuietMoment) {
  Sim::lineBytesAt(kLoopStart, "\r\nTotal: 5*");
  std::string early;
  Sim::actionAt(kLoopStart + 50 * kMs, [&] { early = page0(); });
  Sim::stopAt(kLoopStart + Sim::kSecond);
  run();
  EXPECT_NE(early.find("Total: 5 "), std::string::npos) << early;
  EXPECT_NE(page0().find("Total: 5* "), std::string::npos) << page0();
  EXPECT_TRUE(Sim::commands().empty());
}

// A receiver's header opens the upload's name prompt with Zmodem chosen;
// the name typed is sent with the header handed to the sender first.
TEST_F(ZmodemAuto, AReceiversHeaderOpensTheUploadPrompt) {
  Sim::lineBytesAt(kLoopStart, "\r\nrz ready\r\n" + kZrinit + kAfterHeader);
  Text prompt, note;
  Sim::actionAt(kLoopStart + 500 * kMs, [&] {
    prompt = Sim::rowText(2, 10);
    note = Sim::rowText(2, 12);
  });
  Sim::keysAt(kLoopStart + Sim::kSecond, "mine.bin\r");
  Sim::keysAt(kLoopStart + 2 * Sim::kSecond, "k");
  Sim::stopAt(kLoopStart + 3 * Sim::kSecond);
  run();
  EXPECT_EQ(Sim::rowText(2, 1).substr(0, 11), "Upload file");
  EXPECT_EQ(Sim::rowText(2, 9).substr(0, 3), "->1");
  EXPECT_EQ(prompt.substr(0, 2), "->");
  EXPECT_EQ(note.substr(0, 36), "The host waits for a Zmodem upload; ");
  ASSERT_EQ(Sim::commands().size(), 1u);
  const Sim::Command& command = Sim::commands()[0];
  EXPECT_EQ(command.words, (std::vector<Text>{"pcz", "1", "2400", "d", "sz", "mine.bin"}));
  EXPECT_TRUE(command.handedOver);
  EXPECT_EQ(command.ahead, kZrinit + kAfterHeader);
  EXPECT_EQ(command.shownPage, 0);
}

// Enter alone at the prompt: nothing runs, and the host's receiver is told
// to stop as lrzsz tells it.
TEST_F(ZmodemAuto, AnEmptyNameCancelsTheHostsReceiver) {
  Sim::lineBytesAt(kLoopStart, kZrinit + kAfterHeader);
  const Sim::Micros enter = kLoopStart + Sim::kSecond;
  Sim::keysAt(enter, "\r");
  Sim::stopAt(kLoopStart + 2 * Sim::kSecond);
  run();
  EXPECT_TRUE(Sim::commands().empty());
  EXPECT_EQ(sentSince(enter), Text(10, '\x18') + Text(10, '\b'));
  EXPECT_EQ(CoreTest::ScreenLog::screens.back(), Screen::TerminalLoop);
}

}  // namespace

namespace {

// A directory entry's zmodem=off is the call's --zmodem-auto off: the
// header shows as text, and what the detector held is drawn before what
// follows; the end of the call brings the run's choice back.
TEST_F(ZmodemAuto, ACallsZmodemOffSettingLeavesTheHeaderAsText) {
  EXPECT_EQ(refusedDialSettings("zmodem=maybe"), "zmodem= takes on or off.");
  EXPECT_EQ(refusedDialSettings("zmodem=OFF profile=vt"), "");
  Sim::lineBytesAt(kLoopStart, "\r\nfirst **");
  Sim::actionAt(kLoopStart + 50 * kMs, [] { beginCallSettings("zmodem=off"); });
  Sim::lineBytesAt(kLoopStart + 100 * kMs,
                   "\x18"
                   "B00000000000000 second\r\n");
  bool offDuringCall = true;
  Sim::actionAt(kLoopStart + 500 * kMs, [&] {
    offDuringCall = !session.zmodemAuto;
    endCallSettings();
  });
  Sim::stopAt(kLoopStart + Sim::kSecond);
  run();
  EXPECT_TRUE(offDuringCall);
  EXPECT_TRUE(session.zmodemAuto);
  EXPECT_TRUE(Sim::commands().empty());
  const int row = rowStarting(
      "first **\x18"
      "B00000000000000 second");
  EXPECT_GT(row, 0) << page0();
}

}  // namespace
