// The emulator's mode as the option tables of orvane and orvane-ansi read it
// (--ansi, ORVANE_ANSI): faithful or quiet.
#pragma once
#include <optional>

#include "emulator/display_emulator.h"
#include "options/option_table.h"

inline std::optional<OptionTable::Problem> ansiMode(const OptionTable::Value& value, bool& quiet) {
  const std::optional<bool> mode = DisplayEmulator::quietModeNamed(value.text);
  if (!mode)
    return OptionTable::Problem{value.shown() + ": not a mode",
                                "The modes are faithful and quiet."};
  quiet = *mode;
  return std::nullopt;
}
