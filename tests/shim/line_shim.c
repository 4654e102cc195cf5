/* A preload shim for the system tests: a pty shows no break at its far
 * side and takes every rate, so the shim records each break the program
 * asks for and plays a device that refuses or rounds a rate.
 *
 *   ORVANE_SHIM_LOG=FILE          each tcsendbreak and TCSBRK, one line each
 *   ORVANE_SHIM_REFUSE_RATE=N     TCSETS2 with rate N fails with EINVAL
 *   ORVANE_SHIM_ROUND_RATE=N:M    TCSETS2 with rate N sets M instead
 *   ORVANE_SHIM_QUEUED=N          TIOCOUTQ says N bytes wait to go (a line
 *                                 that holds its bytes back)
 */
#define _GNU_SOURCE
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void note(const char* what, long value) {
  const char* path = getenv("ORVANE_SHIM_LOG");
  if (!path || !*path) return;
  FILE* log = fopen(path, "a");
  if (!log) return;
  fprintf(log, "%s %ld\n", what, value);
  fclose(log);
}

static long numberOf(const char* name) {
  const char* value = getenv(name);
  return value && *value ? strtol(value, NULL, 10) : -1;
}

int ioctl(int fd, unsigned long request, ...) {
  static int (*real)(int, unsigned long, ...);
  if (!real) real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (request == TCSBRK) note("TCSBRK", (long)argument);
  if (request == TIOCOUTQ && argument && numberOf("ORVANE_SHIM_QUEUED") >= 0) {
    *(int*)argument = (int)numberOf("ORVANE_SHIM_QUEUED");
    return 0;
  }
  if (request == TCSETS2 && argument) {
    struct termios2* t = argument;
    if ((long)t->c_ospeed == numberOf("ORVANE_SHIM_REFUSE_RATE")) {
      errno = EINVAL;
      return -1;
    }
    const char* round = getenv("ORVANE_SHIM_ROUND_RATE");
    char* colon = NULL;
    if (round && strtol(round, &colon, 10) == (long)t->c_ospeed && colon && *colon == ':') {
      t->c_ospeed = t->c_ispeed = (speed_t)strtol(colon + 1, NULL, 10);
      t->c_cflag = (t->c_cflag & ~(CBAUD | (CBAUD << IBSHIFT))) | BOTHER;
    }
  }
  return real(fd, request, argument);
}

int tcsendbreak(int fd, int duration) {
  static int (*real)(int, int);
  if (!real) real = (int (*)(int, int))dlsym(RTLD_NEXT, "tcsendbreak");
  note("tcsendbreak", duration);
  return real(fd, duration);
}
