// A dialing-directory entry's settings: its optional fourth field, words
// key=value separated by blanks ("profile=vt"), at most 60 characters. Each
// key the program knows is one row of the table in dial_settings.cpp: how its
// value is checked, how it is applied for a call and how that is undone when
// the call ends. A key the table does not know is kept in the field and
// ignored, and so is a known key's value that the key does not take.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/text.h"

inline constexpr size_t kDialSettingsLength = 60;

struct DialSettingKey {
  std::string_view key;
  std::string_view takes;  // the values it takes, for the message that refuses another
  bool (*accepts)(std::string_view value);
  // For the call being dialled; undone as the call ends.
  void (*apply)(std::string_view value);
  void (*undo)();
};
std::span<const DialSettingKey> dialSettingKeys();
// The row of a key (any letter case), or nullptr.
const DialSettingKey* dialSettingKey(std::string_view key);

struct SettingWord {
  std::string_view key, value;
};
// The words of a settings text in order; nothing when a word is not a key
// (letters, digits, '_' and '-', beginning with a letter), '=' and a value.
std::optional<std::vector<SettingWord>> settingWords(std::string_view settings);

// A settings field the file can hold: at most 60 characters, no double quote
// or control character, every word key=value. Values are not checked here.
bool dialSettingsFit(const Text& settings);
// Why the Add/Edit box refuses a settings text: a word that is not
// key=value, or a value its known key does not take; empty when it is taken.
Text refusedDialSettings(const Text& settings);
// The value the last word with `key` gives; empty when none does.
Text dialSetting(const Text& settings, std::string_view key);

// The settings for the call that is being dialled: each known key's value
// that it takes, applied in order (a call's settings still in force are
// undone first).
void beginCallSettings(const Text& settings);
// The call has ended: what beginCallSettings applied, undone in reverse
// order. Nothing when no call's settings are in force.
void endCallSettings();
bool callSettingsInForce();
