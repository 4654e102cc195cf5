// A command line read from a table of options, and the help made from the
// same table: how orvane and orvane-ansi read their arguments. A program
// lists its options, each with the procedure that checks and records its
// value in the program's own record of the run.
#pragma once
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

template <class Run>
struct Option {
  const char* name;      // the long name, without "--"
  char shortName;        // 0 when there is none
  const char* argument;  // the argument's name in the help; nullptr for a switch
  const char* help;      // one line, wrapped by the help
  // Checks the value (empty for a switch) and records it.
  std::optional<Problem> (*apply)(Run& run, const std::string& value);
};

// The procedure of a switch that only sets a flag of the run (--help).
template <class Run, bool Run::*flag>
std::optional<Problem> setFlag(Run& run, const std::string&) {
  run.*flag = true;
  return std::nullopt;
}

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
// Problems other than a value's own give `seeHelp` as their hint.
template <class Run>
std::optional<Problem> read(std::span<const Option<Run>> table,
                            const std::vector<std::string>& words, Run& run,
                            std::vector<std::string>& operands, bool (*finished)(const Run&),
                            const std::string& seeHelp) {
  size_t next = 0;
  const auto spelling = [](const Option<Run>& option) { return std::string("--") + option.name; };
  const auto valueFromNextWord = [&](const Option<Run>& option) -> std::optional<Problem> {
    if (next >= words.size())
      return Problem{spelling(option) + " needs a value (" + option.argument + ")", seeHelp};
    return option.apply(run, words[next++]);
  };
  const auto readLong = [&](const std::string& body) -> std::optional<Problem> {
    const size_t equals = body.find('=');
    const std::string name = body.substr(0, equals);
    for (const Option<Run>& option : table) {
      if (name != option.name) continue;
      if (!option.argument) {
        if (equals != std::string::npos)
          return Problem{spelling(option) + " takes no value", seeHelp};
        return option.apply(run, "");
      }
      if (equals != std::string::npos) return option.apply(run, body.substr(equals + 1));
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
        if (i + 1 < letters.size()) return option->apply(run, letters.substr(i + 1));
        return valueFromNextWord(*option);
      }
      if (auto problem = option->apply(run, "")) return problem;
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

}  // namespace OptionTable
