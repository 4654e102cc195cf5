#include "viewer/viewer_options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "emulator/display_emulator.h"
#include "viewer/art_page.h"

namespace {

// An error: one line, then what to do.
struct Problem {
  std::string message;
  std::string hint;
};
constexpr const char* kSeeHelp = "orvane-ansi --help lists the options.";

struct Reading {
  ViewerOptions options;
  bool help = false;
  bool version = false;
};

struct Option {
  const char* name;      // the long name, without "--"
  char shortName;        // 0 when there is none
  const char* argument;  // the argument's name in the help; nullptr for a switch
  const char* help;
  std::optional<Problem> (*apply)(Reading& reading, const std::string& value);
};

std::optional<Problem> showCells(Reading& reading, const std::string&) {
  reading.options.cells = true;
  return std::nullopt;
}

std::optional<Problem> chooseRows(Reading& reading, const std::string& value) {
  int rows = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, rows);
  if (error != std::errc() || stop != end || rows < 1 || rows > ArtPage::kMaxRows)
    return Problem{"--rows " + value + ": not a number of rows from 1 to 1000",
                   "--rows 25 draws as the terminal's 25-row screen does."};
  reading.options.rows = rows;
  return std::nullopt;
}

std::optional<Problem> chooseAnsiMode(Reading& reading, const std::string& value) {
  const std::optional<bool> quiet = DisplayEmulator::quietModeNamed(value);
  if (!quiet)
    return Problem{"--ansi " + value + ": not a mode", "The modes are faithful and quiet."};
  reading.options.quiet = *quiet;
  return std::nullopt;
}

std::optional<Problem> askForHelp(Reading& reading, const std::string&) {
  reading.help = true;
  return std::nullopt;
}

std::optional<Problem> askForVersion(Reading& reading, const std::string&) {
  reading.version = true;
  return std::nullopt;
}

constexpr Option kOptions[] = {
    {"cells", 0, nullptr, "print every cell as a character:attribute hex pair", showCells},
    {"rows", 0, "N",
     "use a page of exactly N rows (1-1000); taller art scrolls, as it does on the terminal's "
     "25-row screen",
     chooseRows},
    {"ansi", 0, "MODE",
     "faithful (the default) shows the sequences the emulator does not know as text, as the "
     "terminal does; quiet drops them",
     chooseAnsiMode},
    {"help", 'h', nullptr, "show this help and exit", askForHelp},
    {"version", 'V', nullptr, "show the version and exit", askForVersion},
};

std::string spelling(const Option& option) { return std::string("--") + option.name; }

std::string helpText() {
  std::string text =
      "Usage: orvane-ansi [options] [FILE]\n"
      "Draws FILE (standard input when FILE is \"-\" or absent) with the Orvane\n"
      "display emulator on a page 80 columns wide and prints the result.\n"
      "\n";
  for (const Option& option : kOptions) {
    std::string left = "  ";
    left += option.shortName ? std::string("-") + option.shortName + ", " : "    ";
    left += spelling(option);
    if (option.argument) left += std::string(" ") + option.argument;
    left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
    text += left;
    // The help line, wrapped to an 80-column terminal.
    std::string rest = option.help;
    while (rest.size() > 58) {
      const size_t cut = rest.rfind(' ', 58);
      if (cut == std::string::npos) break;
      text += rest.substr(0, cut) + "\n" + std::string(20, ' ');
      rest = rest.substr(cut + 1);
    }
    text += rest + "\n";
  }
  text +=
      "\n"
      "Without --rows the page grows with the art, up to 1000 rows. Drawing\n"
      "stops at the first end-of-file character (26), as DOS TYPE does; a SAUCE\n"
      "record at the end of the file is never drawn.\n"
      "\n"
      "Use the faithful mode for art and BBS captures: it draws exactly what\n"
      "the terminal draws. Use --ansi quiet for captures from today's hosts\n"
      "(shells, editors), whose private sequences such as ESC [ ? 25 l would\n"
      "otherwise show as text. See orvane-ansi(1).\n";
  return text;
}

std::string versionText() { return "orvane-ansi (Orvane " ORVANE_VERSION " Beta)\n"; }

const Option* longOption(const std::string& name) {
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

const Option* shortOption(char name) {
  for (const Option& option : kOptions)
    if (option.shortName != 0 && name == option.shortName) return &option;
  return nullptr;
}

std::optional<Problem> read(const std::vector<std::string>& words, Reading& reading) {
  bool optionsEnded = false;
  bool haveFile = false;
  for (size_t next = 0; next < words.size() && !reading.help && !reading.version;) {
    const std::string& word = words[next++];
    std::optional<Problem> problem;
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      if (haveFile) return Problem{"only one file can be shown at a time, not " + word, kSeeHelp};
      reading.options.file = word;
      haveFile = true;
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const bool isLong = word[1] == '-';
    const std::string body = word.substr(isLong ? 2 : 1);
    const size_t equals = isLong ? body.find('=') : std::string::npos;
    const Option* option = isLong ? longOption(body.substr(0, equals))
                                  : (body.size() == 1 ? shortOption(body[0]) : nullptr);
    if (!option) return Problem{"unknown option " + word, kSeeHelp};
    if (!option->argument) {
      if (equals != std::string::npos)
        return Problem{spelling(*option) + " takes no value", kSeeHelp};
      problem = option->apply(reading, "");
    } else if (equals != std::string::npos) {
      problem = option->apply(reading, body.substr(equals + 1));
    } else if (next < words.size()) {
      problem = option->apply(reading, words[next++]);
    } else {
      return Problem{spelling(*option) + " needs a value (" + option->argument + ")", kSeeHelp};
    }
    if (problem) return problem;
  }
  return std::nullopt;
}

}  // namespace

ViewerCommandLine readViewerCommandLine(const std::vector<std::string>& arguments) {
  ViewerCommandLine result;
  Reading reading;
  if (const std::optional<Problem> problem = read(arguments, reading)) {
    result.exit = true;
    result.status = 2;
    result.err = "orvane-ansi: " + problem->message + "\n" + problem->hint + "\n";
    return result;
  }
  result.options = reading.options;
  if (reading.help || reading.version) {
    result.exit = true;
    result.out = reading.help ? helpText() : versionText();
  }
  return result;
}
