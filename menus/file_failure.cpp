/*
 * Maps a host error number to a reason by scanning a small table, with the host's own text as the
 * fallback.
 */
#include "menus/file_failure.h"

#include "runtime/host_error.h"

namespace {
// The first matching row wins, so a second row for the same error is never reached.
constexpr struct {
  int error;
  const char* reason;
} kReasons[] = {
    {HostErrorNumber::DiskFull, "the disk is full"},
    {HostErrorNumber::PermissionDenied, "permission denied (read-only folder or disk)"},
    {HostErrorNumber::PathNotFound, "the folder does not exist"},
    {HostErrorNumber::BadFileMode, "it is not a regular file"},
    {HostErrorNumber::OutOfMemory, "it is too large"},
};
}  // namespace

Text fileFailureReason(int error) {
  for (const auto& known : kReasons)
    if (known.error == error) return known.reason;
  return hostErrorText(error);
}
