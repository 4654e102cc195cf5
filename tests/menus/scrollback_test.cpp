// The scrollback: lines that scroll off the terminal kept with their colours,
// the view (Alt+/, Shift+PgUp) that pages through them on page 2, and the
// way back to the terminal exactly as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/session.h"
#include "emulator/display_emulator.h"
#include "menus/menu_screens.h"
#include "menus_test_support.h"
#include "runtime/console.h"
#include "runtime/video.h"

namespace {

using namespace MenusTest;

const KeyEvent kAltSlash{0, 53};
const KeyEvent kShiftPgUp{0, ScanCode::PgUp, true};
const std::string kReturns = " ─ any other key returns";

std::string numbered(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// The PC colour that ESC [ 3n m gives line n.
int colourOfLine(int n) {
  static const int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcColour[n % 8];
}

// From `at` on, a cleared screen, then `lines` lines "Line 0001" ..., each in
// its colour, 10 ms apart, as slowly as a line of 2400 baud brings them.
void numberedLines(Sim::Micros at, int lines) {
  Sim::lineBytesAt(at, "\x1b[2J");
  for (int n = 1; n <= lines; ++n)
    Sim::lineBytesAt(at + n * 10000,
                     numbered("\x1b[3%dm", n % 8) + numbered("Line %04d", n) + "\r\n");
}

std::string keptText(size_t index) {
  const uint8_t* cells = session.scrollback.line(index);
  std::string text;
  for (int i = 0; i < Scrollback::kWidth; ++i) text += static_cast<char>(cells[2 * i]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// What the terminal looks like: page 0's cells, both cursors, the colours.
struct Terminal {
  std::string cells;
  DisplayEmulator::Screen emulator;
  int row, column, foreground, background, page;

  static Terminal now() {
    return {CoreTest::pageCells(0),  DisplayEmulator::screen(), Console::cursorRow(),
            Console::cursorColumn(), Console::foreground(),     Console::background(),
            Video::shownPage()};
  }
  bool operator==(const Terminal& o) const {
    const DisplayEmulator::Screen &a = emulator, &b = o.emulator;
    return cells == o.cells && a.cursorCol == b.cursorCol && a.cursorRow == b.cursorRow &&
           a.savedCol == b.savedCol && a.savedRow == b.savedRow && a.attribute == b.attribute &&
           a.cursorCell == b.cursorCell && row == o.row && column == o.column &&
           foreground == o.foreground && background == o.background && page == o.page;
  }
};

class ScrollbackTest : public Scenario {
 protected:
  static inline std::vector<Terminal> snapshots;
  static inline bool viewRan = false;
  // The terminal as the view opens, and as the terminal loop takes over again.
  static void note(Screen screen) {
    CoreTest::ScreenLog::note(screen);
    if (screen == Screen::Scrollback ||
        (viewRan && screen == Screen::TerminalLoop && snapshots.size() == 1)) {
      snapshots.push_back(Terminal::now());
    }
    if (screen == Screen::Scrollback) viewRan = true;
  }
  void SetUp() override {
    Scenario::SetUp();
    snapshots.clear();
    viewRan = false;
    setScreenObserver(note);
  }

  // Kept lines "Kept 0001" ... straight into the ring, for the view alone.
  static void keep(int lines, size_t capacity = 2000) {
    session.scrollback.setCapacity(capacity);
    for (int n = 1; n <= lines; ++n) {
      Text cells;
      for (char c : numbered("Kept %04d", n)) cells += std::string{c, '\x1e'};
      session.scrollback.push(reinterpret_cast<const uint8_t*>(cells.data()),
                              static_cast<int>(cells.size() / 2));
    }
  }
  // Runs the view alone with these keys until the script ends.
  static void view(const std::vector<KeyEvent>& keys) {
    Sim::Micros at = Sim::kSecond;
    for (const KeyEvent& key : keys) Sim::keyAt(at += Sim::kSecond, key);
    Sim::stopAt(at + Sim::kSecond);
    try {
      showScrollback();
    } catch (const SimEnd&) {
    }
  }
};

TEST_F(ScrollbackTest, ThreeThousandLinesKeepTheNewest2000WithTheirColours) {
  normalStart();
  numberedLines(kLoopStart, 3000);
  run();
  // Rows 1 to 24 hold lines 2977 to 3000: the newest kept line is the one
  // under the status line, the oldest the 2000th before it.
  ASSERT_EQ(session.scrollback.size(), 2000u);
  EXPECT_EQ(keptText(0), "Line 0978");
  EXPECT_EQ(keptText(1999), "Line 2977");
  EXPECT_TRUE(cellsAre(0, 2, 1, "Line 2978"));
  for (size_t index : {size_t{0}, size_t{1}, size_t{1000}, size_t{1999}}) {
    const int n = 978 + static_cast<int>(index);
    for (int column = 0; column < 9; ++column)
      EXPECT_EQ(session.scrollback.line(index)[2 * column + 1], colourOfLine(n)) << n;
  }
}

TEST_F(ScrollbackTest, AltSlashOpensTheNewestPageAndIsNotSent) {
  normalStart();
  numberedLines(kLoopStart, 60);
  Sim::keyAt(kKey, kAltSlash);
  Sim::stopAt(kKey + Sim::kSecond);
  run();
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::Scrollback), 1);
  EXPECT_EQ(Video::shownPage(), 2);
  // 36 lines kept (2 to 37); the view shows the last 24 of them.
  EXPECT_TRUE(cellsAre(2, 1, 1, " Scrollback 13-36 of 36" + kReturns, attr(11, 1)));
  EXPECT_EQ(Sim::rowText(2, 1, 48, 80), Text(33, ' '));
  EXPECT_EQ(Sim::attrAt(2, 1, 80), attr(11, 1));
  for (int row = 2; row <= 25; ++row) {
    const int n = row + 12;
    EXPECT_TRUE(cellsAre(2, row, 1, numbered("Line %04d", n), colourOfLine(n))) << row;
  }
  EXPECT_EQ(sentSince(kKey), "");
}

TEST_F(ScrollbackTest, ShiftPgUpGoesToTheLineAsPgUpAndOpensTheView) {
  normalStart();
  numberedLines(kLoopStart, 30);
  Sim::keyAt(kKey, kShiftPgUp);
  Sim::extendedKeyAt(kKey + Sim::kSecond, ScanCode::PgUp);      // in the view: a page up
  Sim::keysAt(kKey + 2 * Sim::kSecond, "q");                    // leaves, not sent
  Sim::extendedKeyAt(kKey + 3 * Sim::kSecond, ScanCode::PgUp);  // in the terminal: sent
  run();
  EXPECT_EQ(CoreTest::ScreenLog::count(Screen::Scrollback), 1);
  EXPECT_EQ(sentSince(kKey), Text("\0\x49\0\x49", 4));
  EXPECT_EQ(Video::shownPage(), 0);
}

struct MoveCase {
  const char* name;
  std::vector<KeyEvent> keys;
  int firstShown;  // the kept line on row 2
};

TEST_F(ScrollbackTest, KeysMoveTheViewAndRow1SaysWhereItStands) {
  const KeyEvent pgUp{0, ScanCode::PgUp}, pgDn{0, ScanCode::PgDn}, up{0, ScanCode::Up},
      down{0, ScanCode::Down}, home{0, ScanCode::Home}, end{0, ScanCode::End},
      shiftPgDn{0, ScanCode::PgDn, true};
  const MoveCase cases[] = {
      {"opens on the newest page", {}, 1977},
      {"PgUp", {pgUp}, 1953},
      {"Shift+PgUp pages too", {kShiftPgUp, kShiftPgUp}, 1929},
      {"PgUp stops at the oldest", std::vector<KeyEvent>(90, pgUp), 1},
      {"Home", {home}, 1},
      {"Home then PgDn", {home, pgDn}, 25},
      {"Home then Shift+PgDn", {home, shiftPgDn}, 25},
      {"Home then Down", {home, down}, 2},
      {"Up at the oldest stays", {home, up}, 1},
      {"Up", {up, up}, 1975},
      {"Down at the newest stays", {down}, 1977},
      {"PgDn at the newest stays", {pgUp, pgDn, pgDn}, 1977},
      {"End", {home, end}, 1977},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sim::reset();
    keep(2000);
    view(c.keys);
    EXPECT_TRUE(cellsAre(2, 1, 1,
                         " Scrollback " + std::to_string(c.firstShown) + "-" +
                             std::to_string(c.firstShown + 23) + " of 2000" + kReturns,
                         attr(11, 1)));
    for (int row : {2, 25})
      EXPECT_TRUE(cellsAre(2, row, 1, numbered("Kept %04d", c.firstShown + row - 2), 0x1E));
  }
}

TEST_F(ScrollbackTest, AShortOrEmptyRingShowsWhatThereIs) {
  const struct {
    size_t capacity;
    int kept;
    std::string position;
  } cases[] = {
      {2000, 5, " Scrollback 1-5 of 5"},
      {3, 5, " Scrollback 1-3 of 3"},
      {2000, 0, " Scrollback empty"},
      {0, 5, " Scrollback off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    Sim::reset();
    keep(c.kept, c.capacity);
    view({{0, ScanCode::PgUp}});
    EXPECT_TRUE(cellsAre(2, 1, 1, c.position + kReturns, attr(11, 1)));
    const int shown = static_cast<int>(std::min<size_t>(c.capacity, c.kept));
    if (shown > 0) {
      EXPECT_TRUE(cellsAre(2, 2, 1, numbered("Kept %04d", c.kept - shown + 1)));
    }
    for (int row = shown + 2; row <= 25; ++row)
      EXPECT_TRUE(cellsAre(2, row, 1, std::string(80, ' '), 0x07)) << row;
  }
}

TEST_F(ScrollbackTest, LeavingRestoresTheTerminalAndTextReceivedMeanwhileFollows) {
  normalStart();
  numberedLines(kLoopStart, 40);
  Sim::lineBytesAt(kLoopStart + Sim::kSecond, "\x1b[1;32mhalf a line");
  Sim::keyAt(kKey, kAltSlash);
  Sim::extendedKeyAt(kKey + Sim::kSecond, ScanCode::PgUp);
  Sim::lineBytesAt(kKey + Sim::kSecond + Sim::kSecond / 2, " and the rest");
  Sim::functionKeyAt(kKey + 2 * Sim::kSecond, 7);  // leaves: F7 neither sent nor quitting
  Sim::stopAt(kKey + 4 * Sim::kSecond);
  EXPECT_EQ(run(), std::nullopt);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_TRUE(snapshots[0] == snapshots[1]);
  EXPECT_EQ(snapshots[0].page, 0);
  EXPECT_TRUE(cellsAre(0, 25, 1, "half a line and the rest", 0x0A));
  EXPECT_EQ(sentSince(kKey), "");
  EXPECT_EQ(Video::shownPage(), 0);
}

}  // namespace
