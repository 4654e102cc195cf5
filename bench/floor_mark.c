/*
 * Finds a text in a byte stream that may arrive in pieces. The scan reduces escape sequences and
 * control bytes to movements and hands other bytes to the matcher. Progress, even inside a
 * half-read sequence, lives in the finder, so pieces must come in order after one init.
 */
#include "floor_mark.h"

#include <string.h>

/* More cells drawn elsewhere than a status line and a cursor's way back. */
enum { kLongestPause = 512 };

void markFinderInit(struct MarkFinder* finder, const char* mark) {
  memset(finder, 0, sizeof *finder);
  /* The pointer is kept, not copied, so the text must outlive the finder. */
  finder->mark = mark;
  finder->length = strlen(mark);
}

static void movement(struct MarkFinder* f) {
  if (f->matched > 0 && !f->paused) {
    f->paused = 1;
    f->pausedBytes = 0;
  }
  f->afterMovement = 1;
}

static void character(struct MarkFinder* f, unsigned char c) {
  const unsigned char next = (unsigned char)f->mark[f->matched];
  if (f->paused) {
    if (f->afterMovement && c == next) {
      ++f->matched;
      /* With a pause limit of 512, the 513th character that doesn't resume the text drops the
         match. */
      f->paused = 0;
    } else if (++f->pausedBytes > kLongestPause) {
      f->matched = 0;
      f->paused = 0;
    }
  } else if (c == next) {
    ++f->matched;
  } else {
    f->matched = c == (unsigned char)f->mark[0];
  }
  f->afterMovement = 0;
}

int markFinderScan(struct MarkFinder* f, const unsigned char* data, size_t size) {
  for (size_t i = 0; i < size && f->matched < f->length; ++i) {
    const unsigned char c = data[i];
    switch (f->escape) {
      case 1:
        if (c == '[')
          f->escape = 2;
        else if (c == ']')
          f->escape = 3;
        else if (c < 0x20 || c > 0x2F) { /* past ESC's intermediates */
          f->escape = 0;
          movement(f);
        }
        continue;
      case 2:
        if (c >= 0x40 && c <= 0x7E) {
          f->escape = 0;
          movement(f);
        }
        continue;
      case 3:
        if (c == 0x07 || c == 0x1B) {
          /* ESC may begin the terminator ESC \, whose backslash then counts as the movement. */
          f->escape = c == 0x1B ? 1 : 0;
          if (!f->escape) movement(f);
        }
        continue;
    }
    if (c == 0x1B)
      f->escape = 1;
    else if (c < 0x20 || c == 0x7F)
      movement(f);
    else
      character(f, c);
  }
  return f->matched == f->length;
}
