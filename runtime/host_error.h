// Numbered host errors. Every host operation reports a failure by throwing a
// HostError; nothing returns an error code.
#pragma once

namespace HostErrorNumber {
enum : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  DeviceTimeout = 24,
  BadFileNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,      // a read on a write channel, or the reverse
  FileAlreadyOpen = 55,  // opening a channel or the line that is open
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEnd = 62,
  BadFileName = 64,
  DeviceUnavailable = 68,
  CommBufferOverflow = 69,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};
}  // namespace HostErrorNumber

struct HostError {
  int number;
};

// The error's text, e.g. "File not found"; "Unprintable error" for numbers
// the program never meets.
const char* hostErrorText(int number);

// Every host operation fails through this.
[[noreturn]] inline void raiseHostError(int number) { throw HostError{number}; }

// Thrown by Host::exit (and by the untrapped-error report) to unwind the whole
// program back to main, which restores the user's terminal and exits.
struct ProgramExit {
  int status;
};
