/* One timed run of the floor race: a program's line and its terminal are
 * ptys whose master sides are given here as open descriptors. A thread
 * writes the stream to the line as fast as the pty takes it (and drops what
 * the program sends back); the main thread drains the terminal, keeping what
 * it reads, until the end mark has been drawn. Nothing emulates a terminal:
 * the mark is found in the drawn bytes themselves.
 *
 *   bench_floor_race LINE_FD TERMINAL_FD STREAM_FILE MARK DRAWN_FILE [TIMEOUT_S]
 *
 * Prints "SECONDS DRAWN_BYTES": the time from the first byte written to the
 * mark seen. The terminal is drained for a further half second after the
 * mark, so DRAWN_FILE holds the final screen's drawing too. Exits 1 when the
 * mark is not seen within TIMEOUT_S (600 s unless given). */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "floor_mark.h"

static int lineFd;
static const unsigned char* stream;
static size_t streamSize;
static volatile int stopFeeding;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void* feed(void* unused) {
  (void)unused;
  static unsigned char answers[65536];
  size_t at = 0;
  while (!stopFeeding) {
    struct pollfd p = {lineFd, (short)(POLLIN | (at < streamSize ? POLLOUT : 0)), 0};
    if (poll(&p, 1, 100) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p.revents & POLLIN) {
      if (read(lineFd, answers, sizeof answers) < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    if ((p.revents & POLLOUT) && at < streamSize) {
      size_t chunk = streamSize - at;
      if (chunk > 65536) chunk = 65536;
      ssize_t n = write(lineFd, stream + at, chunk);
      if (n > 0)
        at += (size_t)n;
      else if (n < 0 && errno != EAGAIN && errno != EINTR)
        break;
    }
    if (p.revents & (POLLERR | POLLNVAL)) break;
  }
  return NULL;
}

static unsigned char* readWhole(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  size_t capacity = 1 << 20, used = 0;
  unsigned char* data = malloc(capacity);
  size_t n;
  while (data && (n = fread(data + used, 1, capacity - used, f)) > 0) {
    used += n;
    if (used == capacity) data = realloc(data, capacity *= 2);
  }
  fclose(f);
  *size = used;
  return data;
}

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: %s LINE_FD TERMINAL_FD STREAM_FILE MARK DRAWN_FILE [TIMEOUT_S]\n",
            argv[0]);
    return 2;
  }
  lineFd = atoi(argv[1]);
  const int terminalFd = atoi(argv[2]);
  stream = readWhole(argv[3], &streamSize);
  if (!stream) {
    perror(argv[3]);
    return 2;
  }
  struct MarkFinder finder;
  markFinderInit(&finder, argv[4]);
  const double timeout = argc > 6 ? atof(argv[6]) : 600.0;

  size_t capacity = streamSize * 2 + (1 << 20), used = 0;
  unsigned char* drawn = malloc(capacity);
  if (!drawn) return 2;

  pthread_t feeder;
  const double started = now();
  pthread_create(&feeder, NULL, feed, NULL);
  double seen = 0, until = started + timeout;
  for (;;) {
    const double left = until - now();
    if (left <= 0) break;
    struct pollfd p = {terminalFd, POLLIN, 0};
    int ready = poll(&p, 1, (int)(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    if (capacity - used < 65536) {
      drawn = realloc(drawn, capacity *= 2);
      if (!drawn) return 2;
    }
    ssize_t n = read(terminalFd, drawn + used, 65536);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break; /* the program has gone */
    }
    if (!seen && markFinderScan(&finder, drawn + used, (size_t)n)) {
      seen = now();
      until = seen + 0.5;
    }
    used += (size_t)n;
  }
  stopFeeding = 1;
  pthread_join(feeder, NULL);

  FILE* out = fopen(argv[5], "wb");
  if (!out || fwrite(drawn, 1, used, out) != used || fclose(out) != 0) {
    perror(argv[5]);
    return 2;
  }
  if (!seen) {
    fprintf(stderr, "bench_floor_race: the end mark was not drawn within %g s\n", timeout);
    return 1;
  }
  printf("%.6f %zu\n", seen - started, used);
  return 0;
}
