// Stand-in for the MODE command: "MODE CO80" sets 80-column colour text,
// which the terminal always shows, so it succeeds quietly. Anything else is
// not a mode this terminal knows.
#include <cstdio>

#include "runtime/text.h"

int main(int argc, char** argv) {
  if (argc == 2 && equalIgnoringCase(argv[1], "CO80")) return 0;
  std::fputs("usage: MODE CO80\r\n", stdout);
  return 1;
}
