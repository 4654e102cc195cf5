// A pass of the terminal loop that takes every waiting byte that only draws
// leaves what one byte a pass leaves: the same streams, keys and receive
// errors, run both ways, give the same screen, the same bytes on the line at
// the same times, and the same sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "host/sim/sim_state.h"
#include "runtime/host_error.h"

namespace {

using CoreTest::kLoopStart;
using CoreTest::Scenario;

struct Chunk {
  Sim::Micros after;  // from the loop's start
  std::string bytes;
  std::string keys;
  int error = 0;
  int functionKey = 0;  // F1..F12 at that time, after `keys`
};

struct Outcome {
  std::string screen;
  std::vector<std::pair<Sim::Micros, int>> sent;
  std::vector<std::pair<Sim::Micros, double>> notes;
  int beeps = 0;
  std::vector<std::string> shellScreens;
  std::vector<Screen> screens;
  int exits = 0;
  int64_t polls = 0;
};

std::string art(int rows) {
  std::string out = "\x1b[2J\x1b[H";
  for (int row = 0; row < rows; ++row) {
    out += "\x1b[" + std::to_string(30 + row % 8) + ";" + std::to_string(40 + row % 7) + "m";
    for (int i = 0; i < 70; ++i) out += static_cast<char>(176 + (row + i) % 48);
    out += "\x1b[0;1mX\tY\bZ\x1b[K\r\n";
    if (row % 9 == 4) out += "\x1b[5;10H\x1b[s\x1b[3A\x1b[2C*\x1b[u\x1b[1B";
  }
  return out;
}

// A long stream in pieces that fit the receive buffer, a millisecond apart.
std::vector<Chunk> spread(const std::string& stream, Sim::Micros from = 0) {
  std::vector<Chunk> out;
  for (size_t at = 0; at < stream.size(); at += 2000)
    out.push_back({from + static_cast<Sim::Micros>(at / 2), stream.substr(at, 2000), "", 0, 0});
  return out;
}

class PassBatch : public Scenario {
 protected:
  Outcome runBoth(const std::vector<Chunk>& script, int batch) {
    Sim::reset();
    session.reset(RunChoices{});
    CoreTest::ScreenLog::reset();
    Sim::setPassBatch(batch);
    // The run ends at the first poll that finds nothing: the screen is the
    // one the last pass showed.
    Sim::setIdlePolls(1, 0);
    normalStart();
    for (const Chunk& c : script) {
      if (!c.bytes.empty()) Sim::lineBytesAt(kLoopStart + c.after, c.bytes);
      if (!c.keys.empty()) Sim::keysAt(kLoopStart + c.after, c.keys);
      if (c.error) Sim::lineErrorAt(kLoopStart + c.after, c.error);
      if (c.functionKey) Sim::functionKeyAt(kLoopStart + c.after, c.functionKey);
    }
    run();
    Outcome o;
    o.screen = CoreTest::pageCells(0);
    for (const Sim::SentByte& b : Sim::sent()) o.sent.emplace_back(b.at, b.byte);
    for (const Sim::NoteRecord& n : Sim::notes()) o.notes.emplace_back(n.at, n.hertz);
    o.beeps = Sim::beeps();
    for (const Sim::Command& shell : Sim::shells()) o.shellScreens.push_back(shell.screen);
    o.screens = CoreTest::ScreenLog::screens;
    o.exits = Sim::exitCount();
    o.polls = Sim::state().pollCount;
    return o;
  }

  // Both ways give the same; `flood` says the batches took more than one
  // byte a pass.
  void expectSame(const std::vector<Chunk>& script, bool flood = true) {
    const Outcome one = runBoth(script, 1);
    const Outcome many = runBoth(script, 4096);
    EXPECT_EQ(many.screen, one.screen);
    EXPECT_EQ(many.sent, one.sent);
    EXPECT_EQ(many.notes, one.notes);
    EXPECT_EQ(many.beeps, one.beeps);
    EXPECT_EQ(many.shellScreens, one.shellScreens);
    EXPECT_EQ(many.screens, one.screens);
    EXPECT_EQ(many.exits, one.exits);
    if (flood) {
      EXPECT_LT(many.polls * 4, one.polls);
    }
  }
};

TEST_F(PassBatch, ArtCursorMovesAndErases) { expectSame(spread(art(60))); }

TEST_F(PassBatch, CursorReportsAnswerFromTheSamePlace) {
  std::string stream = art(30);
  for (int i = 0; i < 5; ++i) stream += "\x1b[" + std::to_string(3 + i) + ";20Hab\x1b[6nc" + art(3);
  expectSame(spread(stream));
}

TEST_F(PassBatch, MusicAndTheBellSoundAsOneAPass) {
  const std::string stream = art(20) + "\x1b[MFT120L8CDE\x0e" + art(5) + "\a\a" + art(5) +
                             "\x1b[MBL16EDC\x0e" + art(10) + "\x1b[6n" + art(4);
  expectSame(spread(stream));
}

TEST_F(PassBatch, KeysTypedDuringAFloodGoWhereTheyWent) {
  expectSame({{0, art(20), "ab", 0, 0},
              {2000, art(10) + "\x1b[6n" + art(10), "c", 0, 0},
              {2000, "", "d", 0, 0},
              {9000, "\x1b[6n" + art(20), "e", 0, 0}});
}

// F8's shell starts over the screen as the bytes before the key left it; F7
// ends the program there.
TEST_F(PassBatch, FunctionKeysDuringAFloodFindTheScreenOfTheirPass) {
  expectSame({{0, art(20), "", 0, 8}, {3000, art(20), "", 0, 7}, {3000, art(10), "", 0, 0}});
}

TEST_F(PassBatch, TextOverTheStatusLineAndScrolls) {
  std::string stream;
  for (int i = 0; i < 40; ++i)
    stream +=
        "\x1b[H top row " + std::to_string(i) + "\x1b[25;1H\n\n\x1b[2J\x1b[1;70Hxyz\x1bM" + art(2);
  expectSame(spread(stream), false);
}

// A scroll brings the emulator's row 2 under the status line, which is drawn
// again before the text that follows goes on row 1.
TEST_F(PassBatch, TheStatusLineIsDrawnAgainBetweenAScrollAndTextOnRow1) {
  expectSame({{0, art(30) + "\x1b[25;1H\n\n\x1b[1;70Hxyz\x1b[1;78Hab", "", 0, 0}}, false);
}

// Bytes that store a cell on row 1 or scroll the window, each followed by
// a character over the status line as the stream's last byte: a character
// in the last cell of the window, a digit too many of a parameter there
// (shown as text), an erase to the end of row 1, a line feed on the bottom
// row; and moves one row lower down the screen that scroll nothing.
TEST_F(PassBatch, BytesThatReachTheStatusLineOrScrollDrawItAgain) {
  const char* const edges[] = {
      "\x1b[25;80HQ", "\x1b[25;80H\x1b[3;123456789m", "\x1b[1;5H\x1b[K",    "\x1b[25;1H\n",
      "\x1b[24;80HQ", "\x1b[24;80H\x1b[3;123456789m", "\x1b[24;1H\n\t\b\r", "\x1b[2;70H\x1b[K"};
  for (const char* edge : edges) {
    SCOPED_TRACE(edge);
    expectSame({{0, art(5) + edge + "\x1b[Hx", "", 0, 0}}, false);
  }
}

TEST_F(PassBatch, ReceiveErrorsTakeNoByte) {
  expectSame({{0, art(20), "", 0, 0},
              {0, "", "", HostErrorNumber::CommBufferOverflow, 0},
              {5000, art(20), "", 0, 0},
              {5000, "", "", HostErrorNumber::DeviceIoError, 0}});
}

TEST_F(PassBatch, EveryByteValue) {
  std::string stream;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b)
      if (b != 7 && b != '[') stream += static_cast<char>(b);
  expectSame({{0, stream, "", 0, 0}}, false);
}

TEST_F(PassBatch, RealArt) {
  const std::filesystem::path dir = ORVANE_ART_DIR;
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no ANSI art in " << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ans" || files == 4) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    bytes.resize(std::min<size_t>(bytes.size(), 20000));
    SCOPED_TRACE(entry.path().string());
    expectSame(spread(bytes));
    ++files;
  }
}

}  // namespace

// Stars, pieces of Zmodem headers and their line ends, held back by the
// Zmodem detector and let go, come out as one byte a pass draws them, bell
// and cursor reports among them.
TEST_F(PassBatch, PiecesOfZmodemHeadersDrawAsOneAPass) {
  std::string stream;
  for (int i = 0; i < 12; ++i)
    stream += art(2) + "*** " + std::to_string(i) +
              " **\x18"
              "B0" +
              "\x1b[6n" +
              "**\x18"
              "B01x" +
              "*\a*" +
              "**\x18"
              "B00000000000001\r\n" +
              "*\x18*\x18";
  expectSame(spread(stream));
}
