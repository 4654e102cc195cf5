/*
 * Builds the start screen as strings of escape sequences and code page 437 characters, then sends
 * them to the display emulator row by row. buildRows assembles them from top to bottom, with
 * helpers for blank, text and logo rows that add the frame's sides and the cursor save and
 * restore. Text or logo, padding and sides must add up to 80 columns in a row. The rows are built
 * on first use and kept for later calls.
 */
#include "core/splash_screen.h"

#include <array>
#include <string_view>

#include "emulator/display_emulator.h"
#include "runtime/procedure.h"

namespace {

constexpr Procedure kProc{"startUp"};

constexpr std::string_view kVersion = "Version 0.95 Beta";
constexpr std::string_view kCredit = "Copyright 1994 Orvane";
constexpr std::string_view kAuthor = "by OVS";
constexpr std::string_view kPressAnyKey = "Press Any Key....";
constexpr std::string_view kFooter =
    "Orvane is shareware from OVS Inc. News and updates: Lighthouse BBS 555-0199";
// buildRows pads each text by these lengths: the version row is 28 + 17 + 33 = 78 columns between
// the sides. A text of another length stops the build here, because its padding must change with
// it.
static_assert(kVersion.size() == 17 && kCredit.size() == 21 && kAuthor.size() == 6 &&
              kPressAnyKey.size() == 17 && kFooter.size() == 75);

// Initialisation runs from top to bottom, so this must stay above kSave and kRestore, which are
// built from it.
const Text kEsc = "\x1b";
Text sgr(const char* codes) { return kEsc + "[" + codes + "m"; }
const Text kSave = kEsc + "[s";
const Text kRestore = kEsc + "[u";

// The logo: six letters of 8 columns with 3 columns between them, from
// column 8 to column 70. 'X' marks a stroke.
constexpr int kLetterWidth = 8;
constexpr int kLetterGap = 3;
constexpr int kLogoLeft = 8;
constexpr int kLogoRows = 7;
using Letter = std::array<std::string_view, kLogoRows>;
// Every string must be kLetterWidth long: logoRow draws the string's own length but pads by the
// constants, so a shorter one would pull the right side inwards.
constexpr std::array<Letter, 6> kLogo = {{
    {" XXXXXX ", "XX    XX", "XX    XX", "XX    XX", "XX    XX", "XX    XX", " XXXXXX "},  // O
    {"XXXXXXX ", "XX    XX", "XX    XX", "XXXXXXX ", "XX  XX  ", "XX   XX ", "XX    XX"},  // R
    {"XX    XX", "XX    XX", "XX    XX", "XX    XX", " XX  XX ", "  XXXX  ", "   XX   "},  // V
    {"  XXXX  ", " XX  XX ", "XX    XX", "XX    XX", "XXXXXXXX", "XX    XX", "XX    XX"},  // A
    {"XX    XX", "XXX   XX", "XXXX  XX", "XX XX XX", "XX  XXXX", "XX   XXX", "XX    XX"},  // N
    {"XXXXXXXX", "XX      ", "XX      ", "XXXXXX  ", "XX      ", "XX      ", "XXXXXXXX"},  // E
}};
static_assert(kLogoLeft + 6 * kLetterWidth + 5 * kLetterGap - 1 == 70);

// Rows 3 to 5 shade the letters in; rows 6 to 9 draw them solid on a
// coloured background.
constexpr std::array<const char*, kLogoRows> kStroke = {"░", "▒", "▓", "█", "▒", "▓", "█"};

Text blanks(int n) { return Text(static_cast<size_t>(n), ' '); }

Text frameRow(const Text& inner) {
  return kSave + sgr("0;35") + cp437("│") + inner + sgr("0;35") + cp437("│") + kRestore;
}

Text emptyRow() { return kSave + sgr("0;35") + cp437("│") + blanks(78) + cp437("│") + kRestore; }

Text textRow(int before, const char* colour, std::string_view text, int after) {
  return frameRow(blanks(before) + sgr(colour) + Text(text) + blanks(after));
}

Text logoRow(int row) {
  const Text stroke = cp437(kStroke[row]);
  const bool solid = row >= 3;
  Text out = kSave + sgr("0;35") + cp437("│") + blanks(kLogoLeft - 2);
  for (size_t letter = 0; letter < kLogo.size(); ++letter) {
    if (letter > 0) out += blanks(kLetterGap);
    const bool front = letter < 2;  // the first two letters in the frame's colour
    if (!solid && letter == 2) out += sgr("34");
    std::string_view shape = kLogo[letter][row];
    for (size_t i = 0; i < shape.size();) {
      if (shape[i] != 'X') {
        out += ' ';
        ++i;
        continue;
      }
      // A solid run sets its colours and resets them after its last stroke, so the blanks up to
      // the next run get no coloured background.
      if (solid) out += front ? sgr(row == 4 || row == 5 ? "1;45" : "1;35;45") : sgr("1;36;44");
      for (; i < shape.size() && shape[i] == 'X'; ++i) out += stroke;
      if (solid) out += sgr("0");
    }
  }
  // The logo ends in column 70, so 80 - 1 - 70 = 9 blanks fill columns 71 to 79 and the side lands
  // in column 80.
  out += blanks(80 - 1 - (kLogoLeft + 6 * kLetterWidth + 5 * kLetterGap - 1));
  return out + sgr("35") + cp437("│") + kRestore;
}

std::vector<Text> buildRows() {
  std::vector<Text> rows;
  const Text line = [] {
    Text t;
    for (int i = 0; i < 78; ++i) t += cp437("─");
    return t;
  }();
  // Only the first row clears the screen; the same code in a later row would wipe the rows above
  // it.
  rows.push_back(sgr("0") + kEsc + "[2J" + kSave + sgr("35") + cp437("┌") + line + cp437("┐") +
                 kRestore);
  rows.push_back(emptyRow());
  for (int r = 0; r < kLogoRows; ++r) rows.push_back(logoRow(r));
  rows.push_back(emptyRow());                         // 10
  rows.push_back(textRow(28, "1;33", kVersion, 33));  // 11
  rows.push_back(textRow(26, "1;33", kCredit, 31));   // 12
  rows.push_back(textRow(33, "1;33", kAuthor, 39));   // 13
  for (int r = 14; r <= 16; ++r) rows.push_back(emptyRow());
  rows.push_back(textRow(29, "1;36", kPressAnyKey, 32));  // 17
  for (int r = 18; r <= 22; ++r) rows.push_back(emptyRow());
  rows.push_back(textRow(1, "1;30", kFooter, 2));  // 23
  rows.push_back(kSave + sgr("0;35") + cp437("└") + line + cp437("┘") + kRestore);
  return rows;
}

}  // namespace

const std::vector<Text>& splashRows() {
  static const std::vector<Text> rows = buildRows();
  return rows;
}

// startUp calls this after DisplayEmulator::init and does the waiting for a key itself.
void drawSplashScreen() {
  for (const Text& row : splashRows()) {
    kProc.call(DisplayEmulator::putString, row);
    kProc.call(DisplayEmulator::putChar, 10);
  }
}
