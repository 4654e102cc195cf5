/*
 * Turns a finished page into one string, either as coloured UTF-8 text or as a hex dump of the raw
 * cells.
 */
#include "viewer/page_output.h"

#include <cstdio>

#include "runtime/text.h"

namespace PageOutput {
namespace {
using ArtPage::Cell;
using ArtPage::kColumns;

// PC colour numbers and ANSI colour indexes differ by bits 0 and 2 swapped.
int ansiColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

void appendSgr(std::string& out, uint8_t attr) {
  // Attribute 0x1E: the low bits 6 become ANSI 3, bit 3 makes that 93, and background 1 becomes 4,
  // giving "0;93;44". The leading 0 clears a blink left by the cell before.
  const int foreground = ansiColour(attr & 7);
  const int background = ansiColour((attr >> 4) & 7);
  out += "\x1b[0;";
  out += std::to_string(attr & 0x08 ? 90 + foreground : 30 + foreground);
  out += ';';
  out += std::to_string(40 + background);
  if (attr & 0x80) out += ";5";
  out += 'm';
}
}  // namespace

std::string terminalText(const ArtPage::Page& page) {
  std::string out;
  for (int r = 0; r < page.rows; ++r) {
    const Cell* row = page.row(r);
    int used = kColumns;
    while (used > 0 && ArtPage::blank(row[used - 1])) --used;
    // No attribute byte equals -1, so the first cell drawn sets its colours, and a wholly blank
    // row gets neither colours nor a reset.
    int current = -1;
    for (int c = 0; c < used; ++c) {
      if (row[c].attr != current) {
        current = row[c].attr;
        appendSgr(out, row[c].attr);
      }
      char32_t glyph = cp437ToUnicode(row[c].ch);
      if (glyph == 0) glyph = U' ';
      appendUtf8(out, glyph);
    }
    if (current != -1) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

std::string cellDump(const ArtPage::Page& page) {
  std::string out;
  // Five characters and the terminating NUL fit.
  char pair[8];
  for (int r = 0; r < page.rows; ++r) {
    const Cell* row = page.row(r);
    for (int c = 0; c < kColumns; ++c) {
      std::snprintf(pair, sizeof pair, "%02x:%02x", row[c].ch, row[c].attr);
      if (c > 0) out += ' ';
      out += pair;
    }
    out += '\n';
  }
  return out;
}
}  // namespace PageOutput
