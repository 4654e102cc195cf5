/*
 * Finds the text for an error number by searching one constant table from front to back.
 */
#include "runtime/host_error.h"

namespace {

struct ErrorText {
  int number;
  const char* text;
};

// A number without a row can still be raised but is reported as "Unprintable error", so a new
// HostErrorNumber needs a row here. The order of rows is free while each number appears once.
constexpr ErrorText kErrorTexts[] = {
    {HostErrorNumber::IllegalFunctionCall, "Illegal function call"},
    {HostErrorNumber::Overflow, "Overflow"},
    {HostErrorNumber::OutOfMemory, "Out of memory"},
    {HostErrorNumber::DeviceTimeout, "Device timeout"},
    {HostErrorNumber::BadFileNumber, "Bad file name or number"},
    {HostErrorNumber::FileNotFound, "File not found"},
    {HostErrorNumber::BadFileMode, "Bad file mode"},
    {HostErrorNumber::FileAlreadyOpen, "File already open"},
    {HostErrorNumber::DeviceIoError, "Device I/O error"},
    {HostErrorNumber::DiskFull, "Disk full"},
    {HostErrorNumber::InputPastEnd, "Input past end of file"},
    {HostErrorNumber::BadFileName, "Bad file name"},
    {HostErrorNumber::DeviceUnavailable, "Device unavailable"},
    {HostErrorNumber::CommBufferOverflow, "Communication-buffer overflow"},
    {HostErrorNumber::PermissionDenied, "Permission denied"},
    {HostErrorNumber::DiskNotReady, "Disk not ready"},
    {HostErrorNumber::DiskMediaError, "Disk-media error"},
    {HostErrorNumber::PathFileAccessError, "Path/File access error"},
    {HostErrorNumber::PathNotFound, "Path not found"},
};

}  // namespace

// The result points to a string literal: it stays valid for the whole run, and callers must not
// free it.
const char* hostErrorText(int number) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == number) return entry.text;
  }
  return "Unprintable error";
}
