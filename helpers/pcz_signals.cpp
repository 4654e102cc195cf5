/*
 * Turns each caught signal into a flag and a byte in a pipe, so that whoever waits on wakeFd()
 * wakes and can ask which kind came. Until catchAll() has run, wakeFd() is -1; drain() empties the
 * pipe but leaves the flags set.
 */
#include "helpers/pcz_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace Pcz::Signals {
namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t sawInterrupt = 0;
volatile sig_atomic_t sawEnd = 0;

void note(int sig) {
  const int saved = errno;
  if (sig == SIGTERM || sig == SIGHUP)
    sawEnd = 1;
  else
    sawInterrupt = 1;
  const char byte = 0;
  // The pipe does not block: when it is full the byte is dropped, and those already in it still
  // wake the reader.
  [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void catchAll() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = -1;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int wakeFd() { return wakePipe[0]; }

void drain() {
  char bytes[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool interrupted() { return sawInterrupt; }
bool terminalEnded() { return sawEnd; }

}  // namespace Pcz::Signals
