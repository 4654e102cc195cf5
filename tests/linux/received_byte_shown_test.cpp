// A byte from the line on the user's terminal: the screen is ncurses on a
// pty that the test holds as the user's terminal, the line a second pty.
// The pass that takes a byte shows it before its key poll returns, whether
// the terminal is quiet (only its clock paced) or busy with keys, and
// however recently the screen was drawn: before the poll sleeps, or, less
// than a frame after received bytes were last shown, at that frame's end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "host/keyboard.h"
#include "host/linux/front_end.h"
#include "host/linux/pass_time.h"
#include "host/linux/terminal_input.h"
#include "host/serial_line.h"
#include "runtime/video.h"

namespace {
struct PtyPair {
  int master = -1;
  int slave = -1;
  PtyPair() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPair() {
    close(master);
    close(slave);
  }
  // Everything written to the slave side so far.
  std::string taken() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }
};

class ReceivedByteShown : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ORVANE_COM1", ptsname(line.master), 1);
    ASSERT_EQ(FrontEnd::start(terminal.slave, terminal.slave), "");
    TerminalInput::setFd(terminal.slave, FrontEnd::utf8());
    SerialLine::open("com1:2400,N,8,1");
  }
  void TearDown() override {
    SerialLine::close();
    FrontEnd::stop();
    TerminalInput::setFd(-1, true);
    unsetenv("ORVANE_COM1");
  }

  // One pass as the terminal loop runs it: the byte taken from the line,
  // written to the shown page at `cell`, then the pass's key poll.
  void passWithByte(uint8_t byte, int cell) {
    ASSERT_EQ(write(line.master, &byte, 1), 1);
    while (!SerialLine::dataWaiting()) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 1);
    }
    const Text got = SerialLine::read(1);
    ASSERT_EQ(got, Text(1, static_cast<char>(byte)));
    uint8_t* page = Video::memory() + Video::shownPageStart();
    page[cell * 2] = byte;
    page[cell * 2 + 1] = 0x07;
    Keyboard::poll();
  }

  PtyPair terminal;
  PtyPair line;
};

TEST_F(ReceivedByteShown, ThePassThatTakesAByteDrawsItBeforeItsPollSleeps) {
  struct Case {
    const char* terminal;
    bool keyFirst;  // a key just typed: the terminal is busy, not quiet
  };
  const Case cases[] = {{"quiet", false}, {"busy with a key", true}};
  int cell = 80 * 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    if (c.keyFirst) {
      ASSERT_EQ(write(terminal.master, "k", 1), 1);
      std::optional<KeyEvent> key;
      while (!key) key = Keyboard::poll();
      EXPECT_EQ(key->ch, 'k');
    }
    for (uint8_t byte : {0xB0, 0xB1, 0xDB}) {
      // The screen was drawn a moment ago: its next drawing is not due.
      FrontEnd::refresh();
      terminal.taken();
      passWithByte(byte, cell++);
      const std::string glyph = byte == 0xB0 ? "\u2591" : byte == 0xB1 ? "\u2592" : "\u2588";
      EXPECT_NE(terminal.taken().find(glyph), std::string::npos) << "byte " << int(byte);
    }
  }
}
// Bytes drawn less than a frame after the last received ones wait for the
// end of that frame: a flood is drawn once a frame, not once a batch.
TEST_F(ReceivedByteShown, BytesWithinAFrameOfTheLastAreDrawnWhenItEnds) {
  uint8_t* page = Video::memory() + Video::shownPageStart();
  // Well past any earlier drawing's frame.
  page[160] = 0xB0;
  FrontEnd::showReceived(monotonicMicros() + 10 * FrontEnd::kRefreshInterval);
  EXPECT_NE(terminal.taken().find("\u2591"), std::string::npos);
  EXPECT_FALSE(FrontEnd::receivedWaiting());

  const int64_t now = monotonicMicros();
  page[162] = 0xDB;
  FrontEnd::showReceived(now);
  EXPECT_EQ(terminal.taken().find("\u2588"), std::string::npos);
  EXPECT_TRUE(FrontEnd::receivedWaiting());
  const int64_t left = FrontEnd::untilReceivedDue(now);
  EXPECT_GT(left, 0);
  EXPECT_LE(left, FrontEnd::kRefreshInterval);
  // The idle sleep ends at the frame's end, even when only the clock paces it.
  EXPECT_LE(FrontEnd::untilRefreshDue(now, true), left);

  const int64_t end = now + 10 * FrontEnd::kRefreshInterval;
  EXPECT_EQ(FrontEnd::untilReceivedDue(end), 0);
  FrontEnd::showReceivedNow();
  EXPECT_NE(terminal.taken().find("\u2588"), std::string::npos);
  EXPECT_FALSE(FrontEnd::receivedWaiting());
}
}  // namespace
