/*
 * Runs a command line from left to right through one cursor, changing the settings as it goes.
 * Each command takes its own digits, so "E0Q1" needs no separator. Errors, an answer and the
 * line's end leave through finish(), which adds the result code; dialling and going back online
 * return without one. The modem's facts are only read, and whatever has to happen on the line is
 * left to the caller in the outcome.
 */
#include "modem/command_parser.h"

#include <cctype>
#include <string>

namespace Modem {
namespace {

constexpr int kNoNumber = -1;
constexpr int kNumberCap = 100000;

// The command line with spaces removed, read one command at a time.
struct Cursor {
  Text text;
  size_t at = 0;
  bool done() const { return at >= text.size(); }
  // 0 stands for the end of the text, so looking ahead for a digit, '?' or '=' simply fails there.
  unsigned char peek() const { return done() ? 0 : static_cast<unsigned char>(text[at]); }
  unsigned char take() { return done() ? 0 : static_cast<unsigned char>(text[at++]); }
  // Digits that follow, or kNoNumber when none do.
  int number() {
    if (!std::isdigit(peek())) return kNoNumber;
    int value = 0;
    while (std::isdigit(peek())) {
      // The cap keeps a long run of digits from overflowing: at most 100000 * 10 + 9 is computed
      // before it is cut back. The digits are still all consumed, so none is taken for the next
      // command.
      value = std::min(kNumberCap, value * 10 + (take() - '0'));
    }
    return value;
  }
};

Text withoutSpaces(const Text& line) {
  Text out;
  for (char c : line) {
    if (c != ' ') out += c;
  }
  return out;
}

// Pads with zeros on the left: 7 gives "007", and 255 stays as it is.
Text threeDigits(int value) {
  Text digits = std::to_string(value);
  while (digits.size() < 3) digits = "0" + digits;
  return digits;
}

Text settingsReport(const Settings& settings) {
  Text text = "E" + std::to_string(settings.echo) + " Q" + std::to_string(settings.quiet) + " V" +
              std::to_string(settings.verbose) + " X" + std::to_string(settings.resultSet) + " &C" +
              std::to_string(settings.dcdMode) + " &D" + std::to_string(settings.dtrMode);
  for (int n = 0; n < kKeptRegisters; ++n) {
    // Seven registers a row: S00 and S07 each begin a new line, the others follow after a blank.
    text += (n % 7 == 0) ? "\n" : " ";
    text += "S" + Text(n < 10 ? "0" : "") + std::to_string(n) + ":" +
            threeDigits(readRegister(settings, n));
  }
  return text;
}

// "Dials telnet: ATDT host[:port]", then the other kinds a line each.
Text dialUsage() {
  Text text = "Dials ";
  for (const LinkKind& kind : linkKinds()) {
    // Compares addresses to leave the break out before the first kind, so linkKinds() has to hand
    // out the same container at each call.
    if (&kind != &linkKinds().front()) text += "\n";
    text += kind.usage;
  }
  return text;
}

Text identification(int n, const Settings& settings, const ModemFacts& facts) {
  switch (n) {
    case 0:
      return "Orvane virtual modem 0.95";
    case 1:
      return dialUsage();
    case 3:
      return "Line speed " + std::to_string(facts.lineSpeed) + " bps, pacing " +
             (facts.pace ? "on" : "off");
    case 4:
      return settingsReport(settings);
    case 5:
      return "Last dialled: " + (facts.lastDialled ? describeTarget(*facts.lastDialled) : "none");
    default:
      return "";
  }
}

// A switch command with a value in 0..highest, 0 when no digits follow.
bool takeSwitch(Cursor& cursor, int highest, int& value) {
  // "E" alone counts as "E0". A number above the limit, such as "X5" against 4, returns false and
  // leaves `value` untouched.
  int n = cursor.number();
  if (n == kNoNumber) n = 0;
  if (n > highest) return false;
  value = n;
  return true;
}

}  // namespace

CommandOutcome runCommandLine(const Text& line, bool tooLong, Settings& settings,
                              const ModemFacts& facts) {
  CommandOutcome outcome;
  // The code is formatted with the settings as they stand at that moment, so changes made earlier
  // on the same line already count. It is added after any information text.
  auto finish = [&](ResultCode code) {
    outcome.result = code;
    outcome.output += formatResult(code, settings, facts.lineSpeed);
    return outcome;
  };
  if (tooLong) return finish(ResultCode::Error);

  // "S7 = 45" is read as "S7=45". An empty line skips the loop and answers OK.
  Cursor cursor{withoutSpaces(line)};
  while (!cursor.done()) {
    const unsigned char letter =
        static_cast<unsigned char>(upperCase(static_cast<char>(cursor.take())));
    int value = 0;
    switch (letter) {
      case 'A':  // answer: no call ever comes in
        return finish(ResultCode::NoCarrier);
      case 'D': {
        // Dialling takes the whole rest of the line, so no command can follow D. Its spaces are
        // already gone.
        Text dial = cursor.text.substr(cursor.at);
        // Only a lone "L" redials; a longer text that begins with L goes to parseDialString().
        if (dial == "L" || dial == "l") {
          if (!facts.lastDialled) return finish(ResultCode::Error);
          outcome.target = *facts.lastDialled;
        } else {
          auto target = parseDialString(dial);
          if (!target) return finish(ResultCode::Error);
          outcome.target = *target;
        }
        // A dial string is checked before the held call is, but either failure answers ERROR.
        if (facts.callUp) return finish(ResultCode::Error);
        outcome.next = CommandOutcome::Next::Dial;
        return outcome;
      }
      case 'O':
        // O0 and O1 act alike. The range is checked first, so "O2" is an ERROR even with no call
        // to return to.
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        if (!facts.callUp) return finish(ResultCode::NoCarrier);
        outcome.next = CommandOutcome::Next::GoOnline;
        return outcome;
      case 'E':
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        settings.echo = value != 0;
        break;
      case 'Q':
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        settings.quiet = value != 0;
        break;
      case 'V':
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        settings.verbose = value != 0;
        break;
      case 'X':
        if (!takeSwitch(cursor, 4, value)) return finish(ResultCode::Error);
        settings.resultSet = value;
        break;
      case 'H':
        // H1 (off hook) is accepted and, with no telephone line, does nothing.
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        if (value == 0) outcome.hangUp = true;
        break;
      case 'Z':
        if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
        outcome.hangUp = true;
        // Resets every setting, those changed earlier on this line included; commands after Z then
        // work on the factory values.
        settings = factorySettings();
        break;
      case 'I': {
        if (!takeSwitch(cursor, 9, value)) return finish(ResultCode::Error);
        Text text = identification(value, settings, facts);
        // A number without a text, such as I2, is accepted and prints nothing.
        if (!text.empty()) outcome.output += formatInfo(text, settings);
        break;
      }
      // Accepted for their range alone: the value is read past and dropped, so set-up strings that
      // contain them do not fail.
      case 'M':
      case 'L':
        if (!takeSwitch(cursor, 3, value)) return finish(ResultCode::Error);
        break;
      case 'W':
        if (!takeSwitch(cursor, 2, value)) return finish(ResultCode::Error);
        break;
      case 'S': {
        int n = cursor.number();
        // S without a number means the register chosen last: after "S7", "S=45" writes register 7.
        // The choice is kept in the settings, so it lasts beyond this line.
        if (n == kNoNumber) n = settings.selectedRegister;
        if (n > kHighestRegister) return finish(ResultCode::Error);
        settings.selectedRegister = n;
        if (cursor.peek() == '?') {
          cursor.take();
          outcome.output += formatInfo(threeDigits(readRegister(settings, n)), settings);
        } else if (cursor.peek() == '=') {
          cursor.take();
          int v = cursor.number();
          // "S7=" with no digits writes 0.
          if (v == kNoNumber) v = 0;
          if (!writeRegister(settings, n, v)) return finish(ResultCode::Error);
        }
        break;
      }
      case '&': {
        const unsigned char what =
            static_cast<unsigned char>(upperCase(static_cast<char>(cursor.take())));
        switch (what) {
          case 'F':
            if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
            // The same reset as Z, but without asking for a hang-up, so a held call goes on.
            settings = factorySettings();
            break;
          case 'C':
            if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
            settings.dcdMode = value;
            break;
          case 'D':
            if (!takeSwitch(cursor, 3, value)) return finish(ResultCode::Error);
            settings.dtrMode = value;
            break;
          case 'K':
            if (!takeSwitch(cursor, 6, value)) return finish(ResultCode::Error);
            break;
          // Range-checked and otherwise without effect: nothing is stored or loaded here.
          case 'W':
          case 'S':
          case 'Y':
            if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
            break;
          case 'V':
            if (!takeSwitch(cursor, 1, value)) return finish(ResultCode::Error);
            outcome.output += formatInfo(settingsReport(settings), settings);
            break;
          default:
            return finish(ResultCode::Error);
        }
        break;
      }
      case '\\': {
        const unsigned char what =
            static_cast<unsigned char>(upperCase(static_cast<char>(cursor.take())));
        // Only N is known after the backslash, with 0 to 7; the value is dropped. "\N8" answers
        // ERROR.
        if (what != 'N' || !takeSwitch(cursor, 7, value)) return finish(ResultCode::Error);
        break;
      }
      default:
        return finish(ResultCode::Error);
    }
  }
  return finish(ResultCode::Ok);
}

}  // namespace Modem
