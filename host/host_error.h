// Numbered host errors. Every host operation reports a failure by throwing a
// HostError; nothing returns an error code.
#pragma once

namespace HostErrorNumber {
constexpr int IllegalFunctionCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int DeviceTimeout = 24;
constexpr int BadFileNumber = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int BadFileName = 64;
constexpr int DeviceUnavailable = 68;
constexpr int CommBufferOverflow = 69;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int DiskMediaError = 72;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
}  // namespace HostErrorNumber

struct HostError {
  int number;
};

// The error's text, e.g. "File not found"; "Unprintable error" for numbers
// the program never meets.
const char* hostErrorText(int number);

[[noreturn]] void raiseHostError(int number);

// Thrown by Host::exit (and by the untrapped-error report) to unwind the whole
// program back to main, which restores the user's terminal and exits.
struct ProgramExit {
  int status;
};
