// The status line drawn pass after pass: whatever changed since the drawing
// before (its texts, the clock, its cells, the console under it), it stands
// as a complete drawing leaves it, and so do the cursor and colours.
#include "core/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_screens.h"
#include "core_test_support.h"
#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/video.h"

namespace {

using CoreTest::cellsAre;
using CoreTest::Scenario;

constexpr int kStatusColours = 0x1B;  // light cyan on blue
constexpr int kClockColours = 0x1E;   // yellow on blue
// Writes over the page as the emulator might.
void overwrite(int row, int column, const char* text, int foreground, int background) {
  Console::setTextArea(1, 23);
  Console::setColours(foreground, background);
  Console::moveCursor(row, column);
  Console::print(text, false);
}

const char* const kStart = " Echo ON | com1:2400,N,8,1 |ANSI| F3 - Menu | F2 - Help | ";

class StatusLine : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    normalStart();
    run();
    Sim::setIdlePolls(1000000, 0);
    Sim::setTimeOfDay(10 * 3600);  // 10:00:00
    session.startSeconds = 10 * 3600 - 5;
    drawTwice();
  }
  static void drawTwice() {
    drawStatusLine(echoLabel(true));
    drawStatusLine(echoLabel(true));
  }
};

struct Change {
  const char* what;
  void (*apply)();
  bool echoOn;
  const char* label;  // row 1 from column 1, light cyan on blue
  const char* clock;  // from column 59, yellow on blue
};

const Change kChanges[] = {
    {"nothing", [] {}, true, kStart, "10:00:00 | 5 "},
    {"characters over row 1", [] { overwrite(1, 1, "written over", 7, 0); }, true, kStart,
     "10:00:00 | 5 "},
    {"a colour alone", [] { overwrite(1, 3, "c", 7, 0); }, true, kStart, "10:00:00 | 5 "},
    {"the clock's cells", [] { overwrite(1, 62, "99", 14, 1); }, true, kStart, "10:00:00 | 5 "},
    {"the echo label", [] {}, false, " Echo OFF| com1:2400,N,8,1 |ANSI| F3 - Menu | F2 - Help | ",
     "10:00:00 | 5 "},
    {"the line", [] { session.comSpec = "com2:9600,N,8,1"; }, 1,
     " Echo ON | com2:9600,N,8,1 |ANSI| F3 - Menu | F2 - Help | ", "10:00:00 | 5 "},
    {"the mode", [] { session.displayMode = DisplayMode::Vix3; }, 1,
     " Echo ON | com1:2400,N,8,1 |VIX3| F3 - Menu | F2 - Help | ", "10:00:00 | 5 "},
    {"the seconds", [] { Sim::setTimeOfDay(10 * 3600 + 0.5); }, true, kStart, "10:00:00 | 5.5 "},
    {"the time", [] { Sim::setTimeOfDay(10 * 3600 + 61); }, true, kStart, "10:01:01 | 66 "},
};

TEST_F(StatusLine, EveryChangeIsDrawnAndEveryOverwriteRepaired) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    session.comSpec = "com1:2400,N,8,1";
    session.displayMode = DisplayMode::Ansi;
    Sim::setTimeOfDay(10 * 3600);
    drawTwice();
    c.apply();
    drawStatusLine(echoLabel(c.echoOn));
    drawStatusLine(echoLabel(c.echoOn));
    EXPECT_TRUE(cellsAre(0, 1, 1, c.label, kStatusColours));
    EXPECT_TRUE(cellsAre(0, 1, 59, c.clock, kClockColours));
  }
}

TEST_F(StatusLine, TheCursorAndColoursEndAsADrawingLeavesThem) {
  for (int round = 0; round < 2; ++round) {
    Console::setTextArea(1, 23);
    Console::moveCursor(12, 40);
    Console::setColours(3, 0);
    drawStatusLine(echoLabel(true));
    EXPECT_EQ(Console::cursorRow(), 2);
    EXPECT_EQ(Console::cursorColumn(), 1);
    EXPECT_EQ(Console::foreground(), 14);
    EXPECT_EQ(Console::background(), 1);
  }
}

TEST_F(StatusLine, ARowTwoItemIsRepairedToo) {
  session.comSpec = "com1:19200,N,8,1.5,RB3072";  // the seconds go on at row 2
  drawTwice();
  EXPECT_TRUE(cellsAre(0, 2, 1, " 5 ", kClockColours));
  overwrite(2, 1, "xxx", 7, 0);
  drawTwice();
  EXPECT_TRUE(cellsAre(0, 2, 1, " 5 ", kClockColours));
  EXPECT_EQ(Console::cursorRow(), 3);
}

TEST_F(StatusLine, ItDrawsOnThePageWrittenTo) {
  Console::selectPages(1, 0);
  drawTwice();
  EXPECT_TRUE(cellsAre(1, 1, 1, kStart, kStatusColours));
  Console::selectPages(0, 0);
}

// The rows at the top of page 0, the cursor and the colours.
struct Drawn {
  std::vector<uint8_t> rows;
  int row, column, foreground, background;
  bool operator==(const Drawn&) const = default;
};

Drawn drawn() {
  const uint8_t* top = Video::memory();
  return {std::vector<uint8_t>(top, top + 4 * 160), Console::cursorRow(), Console::cursorColumn(),
          Console::foreground(), Console::background()};
}

// The line drawn at each of `times` (seconds of the day) after the first,
// on rows blanked first; `disturbed`: with a cell every drawing prints over
// changed before each, so that each one prints the whole line.
std::vector<Drawn> drawnAt(const std::vector<double>& times, bool disturbed) {
  for (int row = 1; row <= 4; ++row) overwrite(row, 1, std::string(80, ' ').c_str(), 7, 0);
  Sim::setTimeOfDay(times[0]);
  drawStatusLine(echoLabel(true));
  drawStatusLine(echoLabel(true));
  std::vector<Drawn> found;
  for (size_t i = 1; i < times.size(); ++i) {
    Sim::setTimeOfDay(times[i]);
    if (disturbed) overwrite(1, 1, "x", 7, 0);
    drawStatusLine(echoLabel(true));
    found.push_back(drawn());
  }
  return found;
}

TEST_F(StatusLine, AClockThatAloneChangedIsDrawnAsAWholeDrawingDrawsIt) {
  // Seconds shown longer and shorter, and the time of day's next minute.
  const double t = 10 * 3600;
  const std::vector<double> times = {t, t + 0.5, t + 5.25, t + 5, t + 94.75, t + 95.1, t + 96};
  const char* const lines[] = {
      "com1:2400,N,8,1",
      "com1:19200,N,8,1.5,RB3072",                 // the seconds reach row 2 or are cut
      "com1:115200,N,8,1,RB65536,RTS,XON,DTR,CD",  // the time reaches row 2 or is cut
  };
  for (const ProfileId profile : {ProfileId::Dos, ProfileId::Bbs, ProfileId::Vt})
    for (const char* line : lines) {
      SCOPED_TRACE(line);
      SCOPED_TRACE(static_cast<int>(profile));
      session.profile = profile;
      session.comSpec = line;
      const std::vector<Drawn> whole = drawnAt(times, true);
      EXPECT_TRUE(drawnAt(times, false) == whole);
    }
  session.profile = ProfileId::Dos;
}

int errors = 0;
void countAndResume() {
  ++errors;
  ErrorTrap::resumeNext();
}

TEST_F(StatusLine, ATextAreaBelowRow1RaisesItsErrorsOnEveryDrawing) {
  ErrorTrap::setHandler(countAndResume);
  errors = 0;
  Console::setTextArea(2, 23);
  drawStatusLine(echoLabel(true));
  const int once = errors;
  EXPECT_GT(once, 0);
  drawStatusLine(echoLabel(true));
  EXPECT_EQ(errors, 2 * once);
  ErrorTrap::clearHandler();
}

}  // namespace
