#include "app/run_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "emulator/display_emulator.h"
#include "host/device_text.h"
#include "host/file_names.h"
#include "host/host_error.h"
#include "host/text.h"
#include "host/whole_file.h"

std::optional<Problem> chooseLine(Invocation& run, const std::string& value) {
  const std::string hint = kLineHint;
  if (equalIgnoringCase(value, "modem")) {
    run.line = "modem";
    return std::nullopt;
  }
  struct stat info {};
  if (value.empty() || stat(value.c_str(), &info) != 0)
    return Problem{
        "--line " + value + ": " + (value.empty() ? "no device named" : std::strerror(errno)),
        hint};
  if (!S_ISCHR(info.st_mode)) return Problem{"--line " + value + ": not a serial device", hint};
  run.line = value;
  return std::nullopt;
}

std::optional<Problem> chooseSpeed(Invocation& run, const std::string& value) {
  try {
    // The line's own rule for the device text decides which speeds it takes.
    const DeviceSpec device = parseDeviceText("com1:" + value + ",N,8,1");
    run.choices.speed = std::to_string(device.speed);
    return std::nullopt;
  } catch (const HostError&) {
    return Problem{"--speed " + value + ": not a speed the line can use",
                   "The speeds are 75 110 150 300 600 1200 1800 2400 4800 9600 19200."};
  }
}

std::optional<std::string> unusableSettingsFile(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return std::nullopt;
  // Read and replaced only as a regular file: a device or a pipe is left alone.
  if (!S_ISREG(info.st_mode)) return "not a regular file (a device or a pipe)";
  if (static_cast<size_t>(info.st_size) > DataFile::kSettingsFileLimit)
    return "over 64 KB, no configuration file";
  return std::nullopt;
}

std::optional<Problem> chooseConfigFile(Invocation& run, const std::string& value) {
  const std::string hint = "Give the path of a configuration file; it is made when you save.";
  struct stat info {};
  if (value.empty()) return Problem{"--config needs a file name", hint};
  if (stat(value.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return Problem{"--config " + value + ": a folder, not a file", hint};
  if (auto why = unusableSettingsFile(value))
    return Problem{"--config " + value + ": " + *why, hint};
  const std::string folder = folderOf(value);
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return Problem{"--config " + value + ": no folder " + folder, hint};
  run.choices.configFile = value;
  return std::nullopt;
}

namespace {
constexpr const char* kAnsiModes = "The modes are faithful and quiet.";
}  // namespace

std::optional<Problem> chooseAnsiMode(Invocation& run, const std::string& value) {
  run.quietAnsi = DisplayEmulator::quietModeNamed(value);
  if (!run.quietAnsi) return Problem{"--ansi " + value + ": not a mode", kAnsiModes};
  return std::nullopt;
}

std::optional<Problem> ansiModeFromEnvironment(Invocation& run, const char* value) {
  if (run.quietAnsi) return std::nullopt;
  if (!value || !*value) {
    run.quietAnsi = false;
    return std::nullopt;
  }
  run.quietAnsi = DisplayEmulator::quietModeNamed(value);
  if (!run.quietAnsi)
    return Problem{std::string("ORVANE_ANSI=") + value + ": not a mode", kAnsiModes};
  return std::nullopt;
}

std::optional<Problem> chooseScrollback(Invocation& run, const std::string& value) {
  constexpr size_t kMost = 1000000;
  size_t lines = 0;
  bool number = !value.empty() && value.size() <= 7;
  for (char c : value) {
    if (c < '0' || c > '9') number = false;
    if (number) lines = lines * 10 + static_cast<size_t>(c - '0');
  }
  if (!number || lines > kMost)
    return Problem{"--scrollback " + value + ": not a number of lines",
                   "Give a number from 0 (keep none) to 1000000."};
  run.choices.scrollbackLines = lines;
  return std::nullopt;
}

std::optional<Problem> chooseCapture(Invocation& run, const std::string& value) {
  if (value.empty())
    return Problem{"--capture needs a file name", "Give the file to append the session to."};
  run.capture = value;
  return std::nullopt;
}
