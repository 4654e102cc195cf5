/*
 * Lays out one option's help entry: its spelling padded to a fixed column, then the text broken at
 * spaces into lines starting there.
 */
#include "options/option_table.h"

namespace OptionTable {
namespace {
constexpr size_t kHelpColumn = 22;               // where the help text starts
constexpr size_t kHelpWidth = 79 - kHelpColumn;  // fits an 80-column terminal
}  // namespace

std::string helpLines(char shortName, const char* name, const char* argument, const char* help) {
  std::string text = "  ";
  text += shortName ? std::string("-") + shortName + ", " : "    ";
  text += std::string("--") + name;
  if (argument) text += std::string(" ") + argument;
  // From 22 characters on no gap would remain, so the help starts a line lower.
  if (text.size() < kHelpColumn)
    text.resize(kHelpColumn, ' ');
  else
    text += "\n" + std::string(kHelpColumn, ' ');
  std::string rest = help;
  while (rest.size() > kHelpWidth) {
    // A space at index 57 still counts: it is dropped, leaving a full 57 characters.
    size_t cut = rest.rfind(' ', kHelpWidth);
    // An overlong first word stays whole and overruns the width.
    if (cut == std::string::npos) cut = rest.find(' ');
    if (cut == std::string::npos) break;
    text += rest.substr(0, cut) + "\n" + std::string(kHelpColumn, ' ');
    rest = rest.substr(cut + 1);
  }
  return text + rest + "\n";
}

}  // namespace OptionTable
