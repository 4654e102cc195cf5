// The screen in the user's terminal: an ncursesw view of the page the
// console shows, 80 x 25 cells at the top left, redrawn only where the
// cells changed and at most about 60 times a second.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/linux/cell_look.h"

namespace FrontEnd {
constexpr int64_t kRefreshInterval = 16000;  // microseconds

// Takes over the terminal on these descriptors (curses, raw keys, no
// cursor). Returns an error text when that is impossible.
std::string start(int inputFd, int outputFd);
bool started();
ColourDepth depth();
bool utf8();
// Leaves the terminal as it was found. Harmless when not started.
void stop();

// Draws what changed if the last drawing is at least kRefreshInterval old.
void refreshIfDue();
// The same at `now` (a reading of the monotonic clock). While the terminal
// is `quiet` only the status line's clock moves: a drawing is due once a
// tenth of a second of the time of day has begun since the last one, so the
// seconds shown advance ten times a second.
void refreshIfDue(int64_t now, bool quiet);
// Microseconds from `now` until that drawing, or one that showReceived put
// off, is due (0 when it is).
int64_t untilRefreshDue(int64_t now, bool quiet);
// The page holds bytes from the line that the terminal does not show yet.
// They are drawn now when the last drawing of received bytes is at least a
// frame (kRefreshInterval) old, so a byte on a quiet line shows at once;
// otherwise once that frame is over, so a line that keeps handing bytes over
// is drawn once a frame and not once for every batch it brings.
void showReceived(int64_t now);
// The same, left to the next drawing that is due (untilRefreshDue counts
// the frame's end).
void noteReceived();
// Received bytes put off wait for the end of their frame, which comes in
// untilReceivedDue(now) microseconds (0 when it has come).
bool receivedWaiting();
int64_t untilReceivedDue(int64_t now);
// Draws them now, between two passes: the page's clock is the one the last
// pass drew, so the clock's drawing stays due when it already was.
void showReceivedNow();
// Draws what changed now.
void refresh();

// Hands the real terminal to another program (curses left with endwin) and
// takes it back, drawing everything again.
void suspend();
void resume();
bool suspended();

// The terminal's size changed (SIGWINCH): asks it and draws anew.
void resize();

// The text of a page row as UTF-8 (or ASCII), trailing blanks dropped.
std::string rowText(const uint8_t* page, int row);
}  // namespace FrontEnd

// What a window too small for the screen shows instead of it: a message
// that says which size is needed, its words wrapped to the window. Its rows
// for a window of `columns` x `rows` when the screen needs `neededColumns` x `neededRows`: the
// whole sentence where it fits, else shorter forms; never wider or taller than the window.
std::vector<std::string> smallWindowText(int neededColumns, int neededRows, int columns, int rows);
