// The capture of what the line brings: every byte as the program takes it,
// in the file in batches at least once a second, on the disk before another
// screen takes over and when the program ends, and a failed write told once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core_test_support.h"
#include "runtime/line_capture.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::kLoopStart;
using CoreTest::Scenario;

constexpr Sim::Micros kBytes = 3 * Sim::kSecond;  // the line brings its bytes then

Text everyByteValue() {
  Text bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

class Capture : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    file_ = dir().path() + "/session.cap";
  }
  void TearDown() override {
    LineCapture::stop();
    Scenario::TearDown();
  }
  std::string captured() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Idle passes take virtual time, as real ones do, instead of the clock
  // jumping to the next scripted event.
  static void passesEvery10ms() { Sim::setIdlePolls(1 << 30, 10000); }
  // A new run of the program capturing into an empty file, the line
  // bringing `bytes` at kBytes.
  void startAfresh(const Text& bytes) {
    Sim::reset();
    session.reset();
    std::remove(file_.c_str());
    ASSERT_EQ(LineCapture::start(file_), "");
    normalStart();
    passesEvery10ms();
    Sim::lineBytesAt(kBytes, bytes);
  }
  std::string file_;
};

TEST_F(Capture, TheBytesAreInTheFileWithinASecondInBatches) {
  const struct {
    Sim::Micros stop;  // after the bytes came
    size_t inFile;
  } cases[] = {{Sim::kSecond / 2, 0}, {Sim::kSecond + Sim::kSecond / 2, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    ASSERT_NO_FATAL_FAILURE(startAfresh("\x1b[1mtext\r\n\x1b[m"));
    Sim::stopAt(kBytes + c.stop);
    run();
    EXPECT_EQ(captured(), Text("\x1b[1mtext\r\n\x1b[m").substr(0, c.inFile));
  }
}

TEST_F(Capture, EveryWayOutAndEveryOtherScreenPutsTheBytesOnTheDisk) {
  const struct {
    const char* name;
    Text keys;
    bool ends;
  } cases[] = {
      {"F7", "\xf8", true},
      {"Quit to DOS",
       "\xfc"
       "3",
       true},
      {"the help screen", "\xfd", false},
      {"the shell", "\xf7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(startAfresh("kept\r\n"));
    for (size_t i = 0; i < c.keys.size(); ++i)
      Sim::keyAt(kBytes + Sim::kSecond / 10 * static_cast<Sim::Micros>(i + 1),
                 KeyEvent{static_cast<uint8_t>(c.keys[i]), 0});
    Sim::stopAt(kBytes + Sim::kSecond / 2);
    EXPECT_EQ(run().has_value(), c.ends);
    EXPECT_EQ(captured(), "kept\r\n");
  }
}

TEST_F(Capture, EveryByteValueIsAppendedToWhatTheFileHeld) {
  dir().write("session.cap", "earlier\n");
  ASSERT_EQ(LineCapture::start(file_), "");
  normalStart();
  Sim::lineBytesAt(kBytes, everyByteValue() + "later");
  Sim::functionKeyAt(kBytes + 20 * Sim::kSecond, 7);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(captured(), "earlier\n" + everyByteValue() + "later");
}

TEST_F(Capture, AFailedWriteIsToldOnceAndTheSessionGoesOn) {
  ASSERT_EQ(LineCapture::start("/dev/full"), "");
  normalStart();
  passesEvery10ms();
  Sim::lineBytesAt(kBytes, "\x1b[2J\x1b[5;1Hfirst");
  Sim::lineBytesAt(kBytes + 3 * Sim::kSecond, "\r\nsecond");
  Sim::lineBytesAt(kBytes + 6 * Sim::kSecond, "\r\nthird");
  Sim::stopAt(kBytes + 8 * Sim::kSecond);
  run();
  EXPECT_FALSE(LineCapture::active());
  EXPECT_TRUE(cellsAre(0, 5, 1, "first"));
  EXPECT_TRUE(cellsAre(0, 6, 1, "Capture stopped: No space left on device (/dev/full)"));
  EXPECT_TRUE(cellsAre(0, 8, 1, "second"));
  EXPECT_TRUE(cellsAre(0, 9, 1, "third"));
  for (int row = 10; row <= 25; ++row) EXPECT_EQ(Sim::rowText(0, row), Text(80, ' ')) << row;
}

TEST_F(Capture, AFileThatCannotBeOpenedIsRefused) {
  EXPECT_EQ(LineCapture::start(dir().path()), "Is a directory");
  EXPECT_EQ(LineCapture::start(dir().path() + "/none/x.cap"), "No such file or directory");
  // Refused at once, never waited for.
  const std::string fifo = dir().path() + "/unread.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LineCapture::start(fifo), "a FIFO that nothing reads; start its reader first");
  EXPECT_FALSE(LineCapture::active());
}

// A FIFO that the test opens for reading and then never reads: its reader
// has stalled. The pipe holds 64 KiB.
class StalledFifo : public Capture {
 protected:
  void TearDown() override {
    if (reader_ >= 0) close(reader_);
    Capture::TearDown();
  }
  // A new run of the program capturing into the FIFO, the line bringing
  // `bytes` at kBytes.
  void startAfresh(const Text& bytes) {
    Sim::reset();
    session.reset();
    if (reader_ >= 0) close(reader_);
    std::remove(file_.c_str());
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    reader_ = open(file_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader_, 0);
    ASSERT_EQ(LineCapture::start(file_), "");
    normalStart();
    // Passes of 2 microseconds, and 2 KiB every 5 milliseconds, as fast a
    // stream as a telnet BBS sends; between them the clock moves on.
    Sim::setIdlePolls(100, 2);
    constexpr size_t kChunk = 2048;
    for (size_t at = 0; at < bytes.size(); at += kChunk)
      Sim::lineBytesAt(kBytes + static_cast<Sim::Micros>(at / kChunk) * 5000,
                       bytes.substr(at, kChunk));
  }
  // What the FIFO holds now.
  std::string inTheFifo() const {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader_, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }
  // The terminal's rows 2 to 25 as one text: a notice longer than a row
  // reads on in the next.
  static std::string screenText() {
    std::string text;
    for (int row = 2; row <= 25; ++row) text += Sim::rowText(0, row);
    return text;
  }
  int reader_ = -1;
};

Text lines(size_t bytes) {
  Text text;
  for (int i = 0; text.size() < bytes; ++i) text += "\r\nline " + std::to_string(i);
  return text;
}

TEST_F(StalledFifo, TheCaptureStopsWithANoticeAndTheSessionGoesOn) {
  const struct {
    const char* reader;
    size_t bytes;
    const char* why;
  } cases[] = {
      {"takes nothing for five seconds", 100 * 1024, "its reader has stopped taking it"},
      {"falls 1 MB behind", (1024 + 64) * 1024, "its reader fell 1 MB behind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    const Text bytes = lines(c.bytes);
    ASSERT_NO_FATAL_FAILURE(startAfresh(bytes));
    // Then a dot every half second, as a BBS's waiting spinner.
    for (Sim::Micros at = Sim::kSecond; at < 8 * Sim::kSecond; at += Sim::kSecond / 2)
      Sim::lineBytesAt(kBytes + at, ".");
    Sim::lineBytesAt(kBytes + 8 * Sim::kSecond, "\r\nstill here");
    Sim::functionKeyAt(kBytes + 10 * Sim::kSecond, 7);
    EXPECT_EQ(run(), 0);
    const std::string shown = screenText();
    const std::string notice = "Capture stopped: " + std::string(c.why) + " (" + file_ + ")";
    EXPECT_NE(shown.find(notice), std::string::npos) << shown;
    EXPECT_NE(shown.find("still here"), std::string::npos);
    EXPECT_LT(shown.find(notice), shown.find("still here"));
    // Told once, on the screen; the FIFO holds the start of the session.
    EXPECT_EQ(LineCapture::takeFailure(), "");
    const std::string held = inTheFifo();
    EXPECT_GE(held.size(), 64u * 1024);
    EXPECT_EQ(held, bytes.substr(0, held.size()));
  }
}

TEST_F(StalledFifo, F7EndsTheProgramAndTheLostRestIsTold) {
  ASSERT_NO_FATAL_FAILURE(startAfresh(lines(100 * 1024)));
  Sim::functionKeyAt(kBytes + 2 * Sim::kSecond, 7);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(LineCapture::active());
  // After the screen has gone the program tells this on standard error.
  EXPECT_EQ(LineCapture::takeFailure(), "its reader has stopped taking it");
}

}  // namespace

namespace {

// A Zmodem start that no sender answered: the capture holds every byte the
// line sent once, in order, the header and what the transfer program was
// handed and gave back included.
TEST_F(Capture, AZmodemStartNoSenderAnsweredKeepsEveryByteOnce) {
  const Text header =
      "**\x18"
      "B00000000000000";
  ASSERT_NO_FATAL_FAILURE(startAfresh("text " + header));
  Sim::lineBytesAt(kBytes + 5000, "\r\x8a\x11");
  Sim::returnFromNextHandOver(header + "\r\x8a\x11" + "echo\r\n");
  Sim::stopAt(kBytes + 3 * Sim::kSecond);
  run();
  ASSERT_EQ(Sim::commands().size(), 1u);
  EXPECT_EQ(Sim::commands()[0].ahead, header + "\r\x8a\x11");
  EXPECT_EQ(captured(), "text " + header + "\r\x8a\x11" + "echo\r\n");
}

}  // namespace
