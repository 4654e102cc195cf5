#include "app/options.h"

#include "app/address.h"
#include "app/version.h"
#include "core/dial_directory.h"

namespace {
const Option* longOption(const std::string& name) {
  for (const Option& option : optionTable())
    if (name == option.name) return &option;
  return nullptr;
}

const Option* shortOption(char name) {
  for (const Option& option : optionTable())
    if (option.shortName != 0 && name == option.shortName) return &option;
  return nullptr;
}

std::string spelling(const Option& option) { return std::string("--") + option.name; }

CommandLine failed(const Problem& problem) {
  CommandLine result;
  result.then = CommandLine::Then::Exit;
  result.status = 2;
  result.err = problemText(problem);
  return result;
}

// Reads the words one by one; `next` is the index of the word after the
// current one, advanced when an option takes the following word as its value.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& words) : words_(words) {}

  std::optional<Problem> read(Invocation& run, std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (next_ = 0; next_ < words_.size();) {
      const std::string& word = words_[next_++];
      std::optional<Problem> problem;
      if (optionsEnded || word == "-" || word.empty() || word[0] != '-')
        operands.push_back(word);
      else if (word == "--")
        optionsEnded = true;
      else if (word[1] == '-')
        problem = readLong(run, word.substr(2));
      else
        problem = readShorts(run, word.substr(1));
      if (problem) return problem;
      if (run.help || run.version) return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  std::optional<Problem> readLong(Invocation& run, const std::string& body) {
    const size_t equals = body.find('=');
    const std::string name = body.substr(0, equals);
    const Option* option = longOption(name);
    if (!option) return Problem{"unknown option --" + name, kSeeHelp};
    if (!option->argument) {
      if (equals != std::string::npos)
        return Problem{spelling(*option) + " takes no value", kSeeHelp};
      return option->apply(run, "");
    }
    if (equals != std::string::npos) return option->apply(run, body.substr(equals + 1));
    return valueFromNextWord(run, *option);
  }

  // "-hV" is -h then -V; "-s9600" and "-s 9600" give -s the value 9600.
  std::optional<Problem> readShorts(Invocation& run, const std::string& letters) {
    for (size_t i = 0; i < letters.size(); ++i) {
      const Option* option = shortOption(letters[i]);
      if (!option) return Problem{"unknown option -" + letters.substr(i, 1), kSeeHelp};
      if (!option->argument) {
        if (auto problem = option->apply(run, "")) return problem;
        if (run.help || run.version) return std::nullopt;
        continue;
      }
      if (i + 1 < letters.size()) return option->apply(run, letters.substr(i + 1));
      return valueFromNextWord(run, *option);
    }
    return std::nullopt;
  }

  std::optional<Problem> valueFromNextWord(Invocation& run, const Option& option) {
    if (next_ >= words_.size())
      return Problem{spelling(option) + " needs a value (" + option.argument + ")", kSeeHelp};
    return option.apply(run, words_[next_++]);
  }

  const std::vector<std::string>& words_;
  size_t next_ = 0;
};
}  // namespace

std::string problemText(const Problem& problem) {
  return "orvane: " + problem.message + "\n" + problem.hint + "\n";
}

std::string helpText() {
  std::string text =
      "Usage: orvane [options] [ADDRESS]\n"
      "A serial-line and BBS terminal: an 80x25 PC screen with ANSI graphics and\n"
      "music, file transfer and a built-in modem for telnet BBSes.\n"
      "\n"
      "ADDRESS is dialled (ATDT and the address) once the line is open:\n"
      "  telnet://host[:port]  a telnet BBS through the built-in modem (port 23)\n"
      "  host:port             the same\n"
      "  NAME                  the number of the dialing-directory entry NAME\n"
      "\n"
      "Options:\n";
  for (const Option& option : optionTable()) {
    std::string left = "  ";
    left += option.shortName ? std::string("-") + option.shortName + ", " : "    ";
    left += spelling(option);
    if (option.argument) left += std::string(" ") + option.argument;
    if (left.size() < 22)
      left.resize(22, ' ');
    else
      left += "\n" + std::string(22, ' ');
    text += left;
    // The help line, wrapped to the width of an 80-column terminal.
    std::string rest = option.help;
    while (rest.size() > 57) {
      size_t cut = rest.rfind(' ', 57);
      if (cut == std::string::npos) cut = rest.find(' ');
      if (cut == std::string::npos) break;
      text += rest.substr(0, cut) + "\n" + std::string(22, ' ');
      rest = rest.substr(cut + 1);
    }
    text += rest + "\n";
  }
  text +=
      "\n"
      "Settings come from qxcfg.dat in the current folder (F3, 4 edits and saves\n"
      "them); options change this run only. Keys: F1 dialing directory, F2 help,\n"
      "F3 transfers and settings, F4 modem echo, F5 hang up, F6 display mode,\n"
      "F7 quit, F8 shell. See orvane(1).\n";
  return text;
}

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  std::vector<std::string> operands;
  Reader reader(arguments);
  if (auto problem = reader.read(result.run, operands)) return failed(*problem);
  if (result.run.help || result.run.version) {
    result.then = CommandLine::Then::Exit;
    result.out = result.run.help ? helpText() : versionText();
    return result;
  }
  if (operands.size() > 1)
    return failed(
        {"one address at most, not " + std::to_string(operands.size()) + " (" + operands[1] + ")",
         kAddressForms});
  if (!operands.empty()) {
    result.run.address = operands[0];
    const Text directory = dialDirectoryPathBeside(result.run.choices.configFile);
    if (auto problem = resolveAddress(result.run.address, directory, result.run.choices.dial))
      return failed(*problem);
  }
  return result;
}
