/*
 * Checks option values and stores them in the fields handed in by reference. A reader returns
 * nothing on success, or a Problem with a hint, and it writes its field only once the value has
 * passed, so a refused value leaves the field as it was. The file checks only ask stat and open
 * nothing.
 */
#include "app/run_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "profiles/profile.h"
#include "runtime/device_text.h"
#include "runtime/file_names.h"
#include "runtime/host_error.h"
#include "runtime/text.h"
#include "runtime/whole_file.h"

std::optional<Problem> serialDevice(const Value& value, std::string& line) {
  const std::string hint = kLineHint;
  // The two words are tried before the file system, so a device node called modem in the current
  // folder has to be given as ./modem.
  if (equalIgnoringCase(value.text, "modem") || equalIgnoringCase(value.text, "auto")) {
    line = lowerCase(std::string_view(value.text));
    return std::nullopt;
  }
  struct stat info {};
  if (value.text.empty() || stat(value.text.c_str(), &info) != 0)
    return Problem{
        value.shown() + ": " + (value.text.empty() ? "no device named" : std::strerror(errno)),
        hint};
  if (!S_ISCHR(info.st_mode)) return Problem{value.shown() + ": not a serial device", hint};
  line = value.text;
  return std::nullopt;
}

std::optional<Problem> lineSpeed(const Value& value, Text& speed) {
  // parseDeviceText refuses by throwing; the catch turns that into a Problem like those of the
  // other readers.
  try {
    // The line's own rule for the device text decides which speeds it takes.
    const DeviceSpec device = parseDeviceText("com1:" + value.text + ",N,8,1");
    speed = std::to_string(device.speed);
    return std::nullopt;
  } catch (const HostError&) {
    return Problem{value.shown() + ": not a speed the line can use", kSpeedHint};
  }
}

std::optional<Problem> flowControl(const Value& value, FlowControl& flow) {
  const std::optional<FlowControl> named =
      flowControlNamed(lowerCase(std::string_view(value.text)));
  if (!named)
    return Problem{value.shown() + ": not a flow control",
                   "The flow controls are modem, none, rtscts and xonxoff."};
  flow = *named;
  return std::nullopt;
}

std::optional<std::string> unusableSettingsFile(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return std::nullopt;
  // Read and replaced only as a regular file: a device or a pipe is left alone.
  if (!S_ISREG(info.st_mode)) return "not a regular file (a device or a pipe)";
  // A file of exactly the limit still passes. The 64 KB in the message is plain text and must
  // follow kSettingsFileLimit.
  if (static_cast<size_t>(info.st_size) > DataFile::kSettingsFileLimit)
    return "over 64 KB, no configuration file";
  return std::nullopt;
}

std::optional<Problem> settingsFile(const Value& value, Text& file) {
  const std::string hint = "Give the path of a configuration file; it is made when you save.";
  struct stat info {};
  if (value.text.empty()) return Problem{value.name + " needs a file name", hint};
  // Asked first because unusableSettingsFile would refuse a folder too, but call it a device or a
  // pipe.
  if (stat(value.text.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return Problem{value.shown() + ": a folder, not a file", hint};
  if (auto why = unusableSettingsFile(value.text))
    return Problem{value.shown() + ": " + *why, hint};
  const std::string folder = folderOf(value.text);
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return Problem{value.shown() + ": no folder " + folder, hint};
  file = value.text;
  return std::nullopt;
}

std::optional<Problem> lineCount(const Value& value, size_t& lines) {
  constexpr size_t kMost = 1000000;
  size_t number = 0;
  // Seven digits are enough for 1000000 and keep the sum at 9999999 or less, so it cannot
  // overflow. "0000005" gives 5, "00000005" is refused for its length, and "1000001" gets through
  // the loop but fails against kMost.
  bool digits = !value.text.empty() && value.text.size() <= 7;
  for (char c : value.text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) number = number * 10 + static_cast<size_t>(c - '0');
  }
  if (!digits || number > kMost)
    return Problem{value.shown() + ": not a number of lines",
                   "Give a number from 0 (keep none) to 1000000."};
  lines = number;
  return std::nullopt;
}

std::optional<Problem> onOff(const Value& value, bool& on) {
  if (equalIgnoringCase(value.text, "on") || equalIgnoringCase(value.text, "off")) {
    on = equalIgnoringCase(value.text, "on");
    return std::nullopt;
  }
  return Problem{value.shown() + ": neither on nor off", "Give on or off."};
}

std::optional<Problem> profileName(const Value& value, ProfileId& profile) {
  const Profile* named = profileNamed(value.text);
  if (!named)
    return Problem{value.shown() + ": not a profile",
                   "The profiles are " + std::string(profileNames()) + "."};
  profile = named->id;
  return std::nullopt;
}

std::optional<Problem> fileToAppend(const Value& value, Value& file) {
  if (value.text.empty())
    return Problem{value.name + " needs a file name", "Give the file to append the session to."};
  // The file is not opened here: startCapture and startLog do that in main.cpp, so an error
  // further along the command line is reported before the file is touched.
  file = value;
  return std::nullopt;
}
