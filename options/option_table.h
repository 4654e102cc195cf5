// A command line read from a table of options, and the help made from the
// same table: how orvane and orvane-ansi read their arguments. A program
// lists its options, each with the environment variable that stands in for
// it (if any), the field of the program's record of the run it sets and the
// reader that checks its values.
#pragma once
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace OptionTable {

// An error on the command line: one line, then a line on what to do.
struct Problem {
  std::string message;
  std::string hint;
};

// A value as it was given, with the words its errors name it by.
struct Value {
  std::string text;           // empty for a switch
  std::string name;           // "--speed", or the variable's name ("ORVANE_ANSI")
  bool fromVariable = false;  // given in the environment
  // "--speed 9600" or "ORVANE_ANSI=quiet".
  std::string shown() const { return name + (fromVariable ? "=" : " ") + text; }
};

template <class Run>
struct Option {
  const char* name;      // the long name, without "--"
  char shortName;        // 0 when there is none
  const char* argument;  // the argument's name in the help; nullptr for a switch
  const char* help;      // one line, wrapped by the help
  // The environment variable whose value counts when the option is not given
  // (set and not empty); nullptr for none.
  const char* variable;
  // Checks the value and records it in the run: sets<reader, field...>.
  std::optional<Problem> (*apply)(Run& run, const Value& value);
};

template <class>
struct ClassOf;
template <class Class, class Field>
struct ClassOf<Field Class::*> {
  using type = Class;
};

// The apply of an option that sets one field of the run, named by its member
// or a path of members (&Invocation::choices, &RunChoices::speed), with a
// reader of the field's values: std::optional<Problem> reader(const Value&,
// Field&), which checks the value and stores it.
template <auto reader, auto member, auto... path>
std::optional<Problem> sets(typename ClassOf<decltype(member)>::type& run, const Value& value) {
  return reader(value, ((run.*member).*....*path));
}

// The reader of a switch that sets a flag (--help).
inline std::optional<Problem> flag(const Value&, bool& field) {
  field = true;
  return std::nullopt;
}

// Which options of a table a command line gave, by their rows.
using Given = std::vector<bool>;

// One option's lines of the help: "  -h, --help" or "      --cells", the
// argument's name, then the help text from column 23, wrapped to 79 columns.
std::string helpLines(char shortName, const char* name, const char* argument, const char* help);

template <class Run>
std::string help(std::span<const Option<Run>> table) {
  std::string text;
  for (const Option<Run>& option : table)
    text += helpLines(option.shortName, option.name, option.argument, option.help);
  return text;
}

// Reads the words after the program's name in order: each option's procedure
// records it in `run`; any other word (and "-", and every word after "--")
// goes to `operands`. An option's value is the next word or joined to it
// ("-s9600", "--speed=9600"); "-hV" is -h then -V. The reading ends at the
// first problem, or as soon as finished(run) holds (after --help, say).
// Problems other than a value's own give `seeHelp` as their hint. `given`,
// when there is one, tells which options were given.
template <class Run>
std::optional<Problem> read(std::span<const Option<Run>> table,
                            const std::vector<std::string>& words, Run& run,
                            std::vector<std::string>& operands, bool (*finished)(const Run&),
                            const std::string& seeHelp, Given* given = nullptr) {
  size_t next = 0;
  if (given) given->assign(table.size(), false);
  const auto spelling = [](const Option<Run>& option) { return std::string("--") + option.name; };
  const auto apply = [&](const Option<Run>& option, const std::string& text) {
    if (given) (*given)[static_cast<size_t>(&option - table.data())] = true;
    return option.apply(run, Value{text, spelling(option)});
  };
  const auto valueFromNextWord = [&](const Option<Run>& option) -> std::optional<Problem> {
    if (next >= words.size())
      return Problem{spelling(option) + " needs a value (" + option.argument + ")", seeHelp};
    return apply(option, words[next++]);
  };
  const auto readLong = [&](const std::string& body) -> std::optional<Problem> {
    const size_t equals = body.find('=');
    const std::string name = body.substr(0, equals);
    for (const Option<Run>& option : table) {
      if (name != option.name) continue;
      if (!option.argument) {
        if (equals != std::string::npos)
          return Problem{spelling(option) + " takes no value", seeHelp};
        return apply(option, "");
      }
      if (equals != std::string::npos) return apply(option, body.substr(equals + 1));
      return valueFromNextWord(option);
    }
    return Problem{"unknown option --" + name, seeHelp};
  };
  const auto readShorts = [&](const std::string& letters) -> std::optional<Problem> {
    for (size_t i = 0; i < letters.size(); ++i) {
      const Option<Run>* option = nullptr;
      for (const Option<Run>& candidate : table)
        if (candidate.shortName != 0 && candidate.shortName == letters[i]) option = &candidate;
      if (!option) return Problem{"unknown option -" + letters.substr(i, 1), seeHelp};
      if (option->argument) {
        if (i + 1 < letters.size()) return apply(*option, letters.substr(i + 1));
        return valueFromNextWord(*option);
      }
      if (auto problem = apply(*option, "")) return problem;
      if (finished(run)) return std::nullopt;
    }
    return std::nullopt;
  };

  bool optionsEnded = false;
  while (next < words.size()) {
    const std::string& word = words[next++];
    std::optional<Problem> problem;
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-')
      operands.push_back(word);
    else if (word == "--")
      optionsEnded = true;
    else if (word[1] == '-')
      problem = readLong(word.substr(2));
    else
      problem = readShorts(word.substr(1));
    if (problem) return problem;
    if (finished(run)) return std::nullopt;
  }
  return std::nullopt;
}

// Reads the environment variables of the options the command line did not
// give, in the table's order; an empty variable counts as unset. The first
// problem ends the reading.
using Lookup = const char* (*)(const char* variable);
inline const char* environment(const char* variable) { return std::getenv(variable); }
template <class Run>
std::optional<Problem> readVariables(std::span<const Option<Run>> table, const Given& given,
                                     Run& run, Lookup lookup = environment) {
  for (size_t row = 0; row < table.size(); ++row) {
    const Option<Run>& option = table[row];
    if (!option.variable || (row < given.size() && given[row])) continue;
    const char* text = lookup(option.variable);
    if (!text || !*text) continue;
    if (auto problem = option.apply(run, Value{text, option.variable, true})) return problem;
  }
  return std::nullopt;
}

}  // namespace OptionTable
