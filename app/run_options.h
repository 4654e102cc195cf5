// The readers of the option table's values: each checks a value and stores
// it in the field its option sets. Options of one kind share a reader.
#pragma once
#include <optional>
#include <string>

#include "app/options.h"
#include "emulator/ansi_mode_option.h"  // ansiMode

inline constexpr const char* kLineHint =
    "Give a serial device such as /dev/ttyUSB0 or /dev/ttyS0, auto for the USB adapter plugged "
    "in last, or modem for the built-in modem.";

// A serial device, or "modem" or "auto" in any letter case.
std::optional<Problem> serialDevice(const Value& value, std::string& line);
inline constexpr const char* kSpeedHint =
    "Give a whole number of bits per second from 50 to 4000000, such as 115200.";
// A speed the line takes, written as the line writes it ("075" is "75").
std::optional<Problem> lineSpeed(const Value& value, Text& speed);
// modem, none, rtscts or xonxoff, in any letter case.
std::optional<Problem> flowControl(const Value& value, FlowControl& flow);
// Why an existing settings file cannot be used (a device, a pipe, a file
// over 64 KB); nothing when it can, or when it does not exist.
std::optional<std::string> unusableSettingsFile(const std::string& name);
// A settings file that may not exist yet, in a folder that does.
std::optional<Problem> settingsFile(const Value& value, Text& file);
// A number of lines from 0 to 1000000.
std::optional<Problem> lineCount(const Value& value, size_t& lines);
// on or off, in any letter case.
std::optional<Problem> onOff(const Value& value, bool& on);
// A profile by its name: dos, bbs or vt, in any letter case.
std::optional<Problem> profileName(const Value& value, ProfileId& profile);
// A file to append to, kept as given for the errors of its opening.
std::optional<Problem> fileToAppend(const Value& value, Value& file);
