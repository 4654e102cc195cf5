// The procedures of the option table: each checks its value and records it
// in the invocation.
#pragma once
#include <optional>
#include <string>

#include "app/options.h"

inline constexpr const char* kLineHint =
    "Give a serial device such as /dev/ttyUSB0 or /dev/ttyS0, or modem for the built-in modem.";

std::optional<Problem> chooseLine(Invocation& run, const std::string& value);
std::optional<Problem> chooseSpeed(Invocation& run, const std::string& value);
// Why an existing settings file cannot be used (a device, a pipe, a file
// over 64 KB); nothing when it can, or when it does not exist.
std::optional<std::string> unusableSettingsFile(const std::string& name);
std::optional<Problem> chooseConfigFile(Invocation& run, const std::string& value);
std::optional<Problem> chooseAnsiMode(Invocation& run, const std::string& value);
// The emulator's mode when --ansi did not choose it: ORVANE_ANSI's value
// (nullptr when unset), faithful without one.
std::optional<Problem> ansiModeFromEnvironment(Invocation& run, const char* value);
std::optional<Problem> chooseScrollback(Invocation& run, const std::string& value);
std::optional<Problem> chooseCapture(Invocation& run, const std::string& value);
