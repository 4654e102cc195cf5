// The procedures of the option table: each checks its value and records it
// in the invocation.
#pragma once
#include <optional>
#include <string>

#include "app/options.h"

std::optional<Problem> askForHelp(Invocation& run, const std::string& value);
std::optional<Problem> askForVersion(Invocation& run, const std::string& value);
std::optional<Problem> chooseLine(Invocation& run, const std::string& value);
std::optional<Problem> chooseSpeed(Invocation& run, const std::string& value);
std::optional<Problem> chooseConfigFile(Invocation& run, const std::string& value);
