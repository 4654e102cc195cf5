/*
 * Turns the command line into either options to draw with or a text to print and an exit. One
 * option table drives both the parsing and the help text; its entries write into a scratch record,
 * which is copied to the result only when no problem was found. Help and version count as an exit
 * too, but their text goes to the output, not to the error text.
 */
#include "viewer/viewer_options.h"

#include <charconv>
#include <optional>

#include "emulator/ansi_mode_option.h"
#include "options/option_table.h"
#include "viewer/art_page.h"

namespace {

using OptionTable::Problem;
constexpr const char* kSeeHelp = "orvane-ansi --help lists the options.";

// What the table's entries write to: the viewer's options, plus the two requests that end the run
// and so are no part of those options.
struct Reading {
  ViewerOptions options;
  bool help = false;
  bool version = false;
};

using Option = OptionTable::Option<Reading>;

using OptionTable::flag;
using OptionTable::sets;
using OptionTable::Value;

// Leaves rows untouched unless the whole value is a number in range.
std::optional<Problem> rowCount(const Value& value, int& rows) {
  int number = 0;
  const char* end = value.text.data() + value.text.size();
  const auto [stop, error] = std::from_chars(value.text.data(), end, number);
  // Each test catches a different input: from_chars reports an error for an empty value or one too
  // large for int, "25x" stops before the end, and 0 or 1001 is out of range. The 1000 in the
  // message is plain text and has to follow kMaxRows.
  if (error != std::errc() || stop != end || number < 1 || number > ArtPage::kMaxRows)
    return Problem{value.shown() + ": not a number of rows from 1 to 1000",
                   "--rows 25 draws as the terminal's 25-row screen does."};
  rows = number;
  return std::nullopt;
}

// The member pointers after the reader function are the path from Reading to the field it sets, so
// a new option needs its field and one entry here.
constexpr Option kOptions[] = {
    {"cells", 0, nullptr, "print every cell as a character:attribute hex pair", nullptr,
     sets<flag, &Reading::options, &ViewerOptions::cells>},
    {"rows", 0, "N",
     "use a page of exactly N rows (1-1000); taller art scrolls, as it does on the terminal's "
     "25-row screen",
     nullptr, sets<rowCount, &Reading::options, &ViewerOptions::rows>},
    {"capture", 0, nullptr,
     "FILE is a capture of a session: draw all of it as the terminal did, end-of-file "
     "bytes (26) and SAUCE records included",
     nullptr, sets<flag, &Reading::options, &ViewerOptions::capture>},
    {"ansi", 0, "MODE",
     "faithful (the default) shows the sequences the emulator does not know as text, as the "
     "terminal does; quiet drops them",
     nullptr, sets<ansiMode, &Reading::options, &ViewerOptions::quiet>},
    {"help", 'h', nullptr, "show this help and exit", nullptr, sets<flag, &Reading::help>},
    {"version", 'V', nullptr, "show the version and exit", nullptr, sets<flag, &Reading::version>},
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

// The pieces are joined as adjacent literals, so ORVANE_VERSION has to be defined as a quoted
// string.
std::string versionText() { return "orvane-ansi (Orvane " ORVANE_VERSION " Beta)\n"; }

bool helpOrVersion(const Reading& reading) { return reading.help || reading.version; }

// The file to draw: one at most.
std::optional<Problem> takeFile(const std::vector<std::string>& operands, Reading& reading) {
  // The message names the second operand, the first one that is too many.
  if (operands.size() > 1)
    return Problem{"only one file can be shown at a time, not " + operands[1], kSeeHelp};
  // With no operand, the file keeps the default from ViewerOptions.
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
  // Operands are not looked at once help or version is requested, so two file names beside --help
  // are no problem here.
  if (!problem && !helpOrVersion(reading)) problem = takeFile(operands, reading);
  // Returns before the options are copied, so a failed reading leaves those in the result at their
  // defaults.
  if (problem) {
    result.exit = true;
    result.status = 2;
    result.err = "orvane-ansi: " + problem->message + "\n" + problem->hint + "\n";
    return result;
  }
  result.options = reading.options;
  if (reading.help || reading.version) {
    result.exit = true;
    // Help wins when both are set.
    result.out = reading.help ? helpText() : versionText();
  }
  return result;
}
