/*
 * Tries the wordings from longest to shortest and returns the first whose wrapped rows also fit
 * the height, falling back to a cut-off size.
 */
#include "host/linux/small_window_text.h"

#include <sstream>

namespace {
// Words in rows of at most `width`; empty when a word is wider.
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> rows;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word.size() > width) return {};
    // The 1 is the joining space: "Orvane needs" takes 6 + 1 + 5 = 12 columns, so at width 11
    // "needs" starts a new row.
    if (!rows.empty() && rows.back().size() + 1 + word.size() <= width)
      rows.back() += " " + word;
    else
      rows.push_back(word);
  }
  return rows;
}
}  // namespace

std::vector<std::string> smallWindowText(int neededColumns, int neededRows, int columns, int rows) {
  if (columns < 1 || rows < 1) return {};
  const std::string needed = std::to_string(neededColumns) + " x " + std::to_string(neededRows);
  const std::string forms[] = {
      "Orvane needs a window of " + needed + "; this one is " + std::to_string(columns) + " x " +
          std::to_string(rows) + ".",
      "Orvane needs " + needed + ".",
      needed,
  };
  const size_t width = static_cast<size_t>(columns);
  for (const std::string& form : forms) {
    std::vector<std::string> wrapped = wrap(form, width);
    // Empty means a word was too wide; without that test its zero rows would pass as fitting.
    if (!wrapped.empty() && wrapped.size() <= static_cast<size_t>(rows)) return wrapped;
  }
  // Narrower than any form: as much of the size as fits.
  const std::string tight = std::to_string(neededColumns) + "x" + std::to_string(neededRows);
  // For 80 by 25 at width 4 this gives "80x2".
  return {tight.substr(0, width)};
}
