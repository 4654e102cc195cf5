/* Finds a text in what a program draws on its terminal, without emulating
 * the terminal. A full-screen program may draw the text in two frames with
 * other cells between (its status line, say): after a cursor movement or
 * any other sequence the text may pause, and it goes on where a later
 * movement is followed by its next character. */
#ifndef ORVANE_BENCH_FLOOR_MARK_H
#define ORVANE_BENCH_FLOOR_MARK_H
#include <stddef.h>

struct MarkFinder {
  const char* mark;
  size_t length;
  size_t matched;
  int paused;         /* the text broke off after `matched` characters */
  int afterMovement;  /* the last thing seen was a sequence or control */
  size_t pausedBytes; /* characters drawn elsewhere since it broke off */
  int escape;         /* 0 none, 1 after ESC, 2 in CSI, 3 in OSC */
};

void markFinderInit(struct MarkFinder* finder, const char* mark);
/* True once the whole mark has been drawn (in this piece or before). */
int markFinderScan(struct MarkFinder* finder, const unsigned char* data, size_t size);

#endif
