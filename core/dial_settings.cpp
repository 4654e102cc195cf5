/*
 * Applies a directory entry's settings for one call and takes them back afterwards. settingWords
 * splits the text into words, rowsApplied matches them to the rows of kKeys, and beginCallSettings
 * and endCallSettings run each row's apply and undo. The end works out its rows again from
 * session.callSettings, so that text must stay unchanged during the call. An undo returns either
 * to session.choices or to what the apply saved in this file's variables.
 */
#include "core/dial_settings.h"

#include <algorithm>
#include <utility>

#include "core/config_file.h"
#include "core/profile_switch.h"
#include "core/session.h"
#include "host/serial_line.h"
#include "profiles/profile.h"
#include "runtime/flow_control.h"
#include "runtime/line_log.h"
#include "runtime/line_speed.h"

namespace {

bool isProfileName(std::string_view value) { return profileNamed(value) != nullptr; }
// Relies on isProfileName having passed: an unknown name would give a null pointer here.
// rowsApplied drops refused values before any apply sees them.
void applyProfile(std::string_view value) { switchProfile(profileNamed(value)->id); }
void undoProfile() { switchProfile(session.choices.profile); }

bool isOnOrOff(std::string_view value) {
  return equalIgnoringCase(value, "on") || equalIgnoringCase(value, "off");
}
// Bytes the Zmodem detector holds are drawn once it is off, before what
// follows them.
void setZmodemAuto(bool on) {
  if (!on) session.toDraw += session.zmodemStart.release();
  session.zmodemAuto = on;
}
void applyZmodem(std::string_view value) { setZmodemAuto(equalIgnoringCase(value, "on")); }
void undoZmodem() { setZmodemAuto(session.choices.zmodemAuto); }
// The call's rate on the open line, shown in the status line's comSpec; a
// rate the device refuses leaves the line as it was.
Text comSpecBeforeCall;
bool isSpeed(std::string_view value) { return lineSpeedOf(value).has_value(); }
void applySpeed(std::string_view value) {
  const int speed = *lineSpeedOf(value);
  // Saved before the device is asked. If it refuses, comSpec is still equal to this copy, and
  // undoSpeed then leaves the line alone.
  comSpecBeforeCall = session.comSpec;
  if (!SerialLine::setSpeed(speed)) return;
  session.comSpec =
      session.config.port + ":" + std::to_string(speed) + lineParamsOf(session.config);
}
void undoSpeed() {
  if (comSpecBeforeCall.empty()) return;
  if (comSpecBeforeCall != session.comSpec) {
    // From "com1:2400,N,8,1" this takes "2400,N,8,1", and the next line cuts it at the comma to
    // "2400". Without a colon, npos + 1 wraps to 0 and the whole text is kept.
    const Text speed = comSpecBeforeCall.substr(comSpecBeforeCall.find(':') + 1);
    if (const auto rate = lineSpeedOf(speed.substr(0, speed.find(','))))
      SerialLine::setSpeed(*rate);
    session.comSpec = comSpecBeforeCall;
  }
  comSpecBeforeCall.clear();
}

bool isFlowControl(std::string_view value) { return flowControlNamed(value).has_value(); }
void applyFlowControl(std::string_view value) {
  SerialLine::setFlowControl(*flowControlNamed(value));
}
void undoFlowControl() { SerialLine::setFlowControl(session.choices.flow); }

// The call's log takes the run's place while the call lasts; the run's goes
// on after it.
std::string runLog;
bool runLogTyped = false;
bool callLogRuns = false;
bool isLogFile(std::string_view value) { return !value.empty(); }
void applyLog(std::string_view value) {
  // An empty runLog means that no log was active, so there is none to start again later.
  runLog = LineLog::active() ? LineLog::path() : std::string();
  runLogTyped = LineLog::typedToo();
  callLogRuns = LineLog::start(std::string(value), runLogTyped).empty();
  // A file that cannot be opened leaves the run's log as it was.
  if (!callLogRuns && !runLog.empty()) LineLog::start(runLog, runLogTyped);
}
void undoLog() {
  // When the call's log did not open, applyLog has already dealt with the run's log, and stopping
  // here would end that one.
  if (!callLogRuns) return;
  callLogRuns = false;
  LineLog::stop();
  if (!runLog.empty()) LineLog::start(runLog, runLogTyped);
}

// Adding a setting: its row here. `takes` names its values for the
// Add/Edit box's message.
constexpr DialSettingKey kKeys[] = {
    {"profile", "dos, bbs or vt", isProfileName, applyProfile, undoProfile},
    // Zmodem that starts by itself (--zmodem-auto) for this call.
    {"zmodem", "on or off", isOnOrOff, applyZmodem, undoZmodem},
    {"speed", "a speed from 50 to 4000000", isSpeed, applySpeed, undoSpeed},
    {"flow", "modem, none, rtscts or xonxoff", isFlowControl, applyFlowControl, undoFlowControl},
    {"log", "a file to append the call's log to", isLogFile, applyLog, undoLog},
};

bool keyCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::optional<SettingWord> settingWord(std::string_view word) {
  // The first '=' divides the word: "log=a=b" has the key "log" and the value "a=b". An empty
  // value passes here and is left to the key's own check.
  const size_t equals = word.find('=');
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = word.substr(0, equals);
  for (size_t i = 0; i < key.size(); ++i)
    if (!keyCharacter(key[i], i == 0)) return std::nullopt;
  return SettingWord{key, word.substr(equals + 1)};
}

bool fieldCharacters(const Text& text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    // Where char is signed, bytes from 128 up are negative and would count as control characters
    // without this cast.
    const auto c = static_cast<unsigned char>(ch);
    return c == '"' || c < 32 || c == 127;
  });
}

// The rows a settings text applies: each known key once, in the order of
// its first word, with the value of its last word that the key takes.
std::vector<std::pair<const DialSettingKey*, std::string_view>> rowsApplied(
    std::string_view settings) {
  // "speed=2400 zmodem=on speed=9600" gives speed with 9600, then zmodem with "on". In "zmodem=on
  // zmodem=maybe" the second word is skipped and "on" stays. One malformed word leaves the list
  // empty, so nothing is applied. The values are views into `settings`, which must outlive the
  // list.
  std::vector<std::pair<const DialSettingKey*, std::string_view>> rows;
  const std::optional<std::vector<SettingWord>> words = settingWords(settings);
  if (!words) return rows;
  for (const SettingWord& word : *words) {
    const DialSettingKey* row = dialSettingKey(word.key);
    if (!row || !row->accepts(word.value)) continue;
    auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& pair) { return pair.first == row; });
    if (found == rows.end())
      rows.emplace_back(row, word.value);
    else
      found->second = word.value;
  }
  return rows;
}

}  // namespace

std::span<const DialSettingKey> dialSettingKeys() { return kKeys; }

const DialSettingKey* dialSettingKey(std::string_view key) {
  for (const DialSettingKey& row : kKeys)
    if (equalIgnoringCase(row.key, key)) return &row;
  return nullptr;
}

std::optional<std::vector<SettingWord>> settingWords(std::string_view settings) {
  // Empty or blank text gives an empty list, not nullopt, so an entry without settings is valid.
  // Only a blank separates words, so no value can contain one: "log=my file" fails at "file",
  // which has no '='.
  std::vector<SettingWord> words;
  size_t at = 0;
  while (at < settings.size()) {
    if (settings[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = std::min(settings.find(' ', at), settings.size());
    const std::optional<SettingWord> word = settingWord(settings.substr(at, end - at));
    if (!word) return std::nullopt;
    words.push_back(*word);
    at = end;
  }
  return words;
}

bool dialSettingsFit(const Text& settings) {
  return settings.size() <= kDialSettingsLength && fieldCharacters(settings) &&
         settingWords(settings).has_value();
}

Text refusedDialSettings(const Text& settings) {
  if (settings.size() > kDialSettingsLength)
    return "Settings hold up to " + std::to_string(kDialSettingsLength) + " characters.";
  if (!fieldCharacters(settings)) return "A field cannot hold a \" character.";
  const std::optional<std::vector<SettingWord>> words = settingWords(settings);
  if (!words) return "Settings are words key=value, such as profile=vt.";
  for (const SettingWord& word : *words) {
    const DialSettingKey* row = dialSettingKey(word.key);
    // An unknown key passes, while "zmodem=maybe" gives "zmodem= takes on or off."
    if (row && !row->accepts(word.value))
      return Text(row->key) + "= takes " + Text(row->takes) + ".";
  }
  return {};
}

Text dialSetting(const Text& settings, std::string_view key) {
  Text value;
  if (const std::optional<std::vector<SettingWord>> words = settingWords(settings))
    for (const SettingWord& word : *words)
      if (equalIgnoringCase(word.key, key)) value = Text(word.value);
  return value;
}

void beginCallSettings(const Text& settings) {
  Text wanted = settings;  // ending the call in force clears what it held
  endCallSettings();
  session.callSettings = std::move(wanted);
  // Set before the first apply, so that if one raises an error, endCallSettings still undoes the
  // rows.
  session.callSettingsInForce = true;
  // Reads the session's copy, not `settings`, which may be the very text that endCallSettings has
  // just cleared.
  for (const auto& [row, value] : rowsApplied(session.callSettings)) row->apply(value);
}

void endCallSettings() {
  if (!session.callSettingsInForce) return;
  session.callSettingsInForce = false;
  const auto rows = rowsApplied(session.callSettings);
  // After "profile=vt speed=9600" the speed is undone first, then the profile. Undo also runs for
  // a row whose apply had no effect, so each undo must cope with that.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->first->undo();
  // Cleared last, because the values in `rows` point into this text.
  session.callSettings.clear();
}

bool callSettingsInForce() { return session.callSettingsInForce; }
