/*
 * Resumes after the bytes already taken; a write that returns zero ends the loop too, so it can't
 * spin.
 */
#include "host/linux/write_all.h"

#include <errno.h>
#include <unistd.h>

void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
}
