// The two ways the viewer prints a page.
#pragma once
#include <string>

#include "viewer/art_page.h"

namespace PageOutput {
// UTF-8 text with SGR colours for a terminal; trailing blank cells of a row
// are left out and every row ends with the colours reset.
std::string terminalText(const ArtPage::Page& page);
// One line per row: "cc:aa" hex pairs (character, attribute) for every
// column, separated by blanks.
std::string cellDump(const ArtPage::Page& page);
}  // namespace PageOutput
