#include "viewer/viewer_options.h"

#include <charconv>
#include <optional>

#include "emulator/display_emulator.h"
#include "host/options/option_table.h"
#include "viewer/art_page.h"

namespace {

using OptionTable::Problem;
constexpr const char* kSeeHelp = "orvane-ansi --help lists the options.";

struct Reading {
  ViewerOptions options;
  bool help = false;
  bool version = false;
};

using Option = OptionTable::Option<Reading>;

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

std::optional<Problem> drawCapture(Reading& reading, const std::string&) {
  reading.options.capture = true;
  return std::nullopt;
}

constexpr Option kOptions[] = {
    {"cells", 0, nullptr, "print every cell as a character:attribute hex pair", showCells},
    {"rows", 0, "N",
     "use a page of exactly N rows (1-1000); taller art scrolls, as it does on the terminal's "
     "25-row screen",
     chooseRows},
    {"capture", 0, nullptr,
     "FILE is a capture of a session: draw all of it as the terminal did, end-of-file "
     "bytes (26) and SAUCE records included",
     drawCapture},
    {"ansi", 0, "MODE",
     "faithful (the default) shows the sequences the emulator does not know as text, as the "
     "terminal does; quiet drops them",
     chooseAnsiMode},
    {"help", 'h', nullptr, "show this help and exit",
     OptionTable::setFlag<Reading, &Reading::help>},
    {"version", 'V', nullptr, "show the version and exit",
     OptionTable::setFlag<Reading, &Reading::version>},
};

std::string helpText() {
  std::string text =
      "Usage: orvane-ansi [options] [FILE]\n"
      "Draws FILE (standard input when FILE is \"-\" or absent) with the Orvane\n"
      "display emulator on a page 80 columns wide and prints the result.\n"
      "\n"
      "Options:\n";
  text += OptionTable::help(std::span<const Option>(kOptions));
  text +=
      "\n"
      "Without --rows the page grows with the art, up to 1000 rows; taller art\n"
      "loses its first rows, and a line on standard error says how many.\n"
      "Drawing stops at the first end-of-file character (26), as DOS TYPE does;\n"
      "a SAUCE record at the end of the file is never drawn. A capture made\n"
      "with orvane --capture holds what the terminal drew, 26 and SAUCE records\n"
      "of the art files a BBS sent included: --capture --rows 25 draws it\n"
      "whole on the terminal's screen.\n"
      "\n"
      "Use the faithful mode for art and BBS captures: it draws exactly what\n"
      "the terminal draws. Use --ansi quiet for captures from today's hosts\n"
      "(shells, editors), whose private sequences such as ESC [ ? 25 l would\n"
      "otherwise show as text. See orvane-ansi(1).\n";
  return text;
}

std::string versionText() { return "orvane-ansi (Orvane " ORVANE_VERSION " Beta)\n"; }

bool helpOrVersion(const Reading& reading) { return reading.help || reading.version; }

// The file to draw: one at most.
std::optional<Problem> takeFile(const std::vector<std::string>& operands, Reading& reading) {
  if (operands.size() > 1)
    return Problem{"only one file can be shown at a time, not " + operands[1], kSeeHelp};
  if (!operands.empty()) reading.options.file = operands[0];
  return std::nullopt;
}

}  // namespace

ViewerCommandLine readViewerCommandLine(const std::vector<std::string>& arguments) {
  ViewerCommandLine result;
  Reading reading;
  std::vector<std::string> operands;
  std::optional<Problem> problem = OptionTable::read(std::span<const Option>(kOptions), arguments,
                                                     reading, operands, helpOrVersion, kSeeHelp);
  if (!problem && !helpOrVersion(reading)) problem = takeFile(operands, reading);
  if (problem) {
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
