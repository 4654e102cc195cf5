#include "host/linux/wakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Wakeup {
namespace {
int created() {
  static const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return descriptor;
}
// Made before any thread or handler can ask for it.
const int kEarly = created();
}  // namespace

int fd() { return created(); }

void signal() {
  const uint64_t one = 1;
  if (kEarly < 0) return;
  [[maybe_unused]] ssize_t n = write(kEarly, &one, sizeof one);
}

void drain() {
  uint64_t value;
  [[maybe_unused]] ssize_t n = read(fd(), &value, sizeof value);
}
}  // namespace Wakeup
