/* What an idle terminal that shows a clock ticking ten times a second costs
 * at the least: this program holds the line (so the idle race sees it
 * started), then wakes HZ times a second and writes one short update of a
 * counter on the top row of its terminal, one write each, nothing more.
 *
 *   bench_idle_floor DEVICE [HZ]
 *
 * HZ is 10 unless given. It runs until it is killed. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_idle_floor DEVICE [HZ]\n");
    return 2;
  }
  const int line = open(argv[1], O_RDWR | O_NOCTTY);
  if (line < 0) {
    perror(argv[1]);
    return 1;
  }
  const long hz = argc > 2 ? atol(argv[2]) : 10;
  const struct timespec period = {0, 1000000000L / (hz > 0 ? hz : 10)};
  for (unsigned long tick = 0;; ++tick) {
    struct pollfd input = {0, POLLIN, 0};
    if (ppoll(&input, 1, &period, NULL) > 0) {
      char drop[256];
      if (read(0, drop, sizeof drop) <= 0) return 0;
    }
    char update[64];
    const int n = snprintf(update, sizeof update, "\x1b[1;70H\x1b[93;44m%8lu\x1b[m", tick);
    if (write(1, update, (size_t)n) < 0) return 0;
  }
}
