// A few changed cells drawn straight to the terminal, without curses'
// doupdate, for the drawings an idle screen makes ten times a second (the
// status line's clock). The bytes go between a save and a restore of the
// cursor, which also restores the character attributes, so the terminal's
// cursor and attributes are where curses last left them; the cells go into
// curses' record of the screen (curscr) as well, so a later doupdate knows
// they are shown.
#pragma once
#include <cstdint>
#include <string>

#include "host/linux/cell_look.h"

namespace DirectCells {

// Reads what the terminal's entry offers, once curses has started: true when
// cells can be drawn this way (save and restore of the cursor, ANSI cursor
// addressing, colours).
bool setUp();
bool usable();

// Adds the cell at (row, column), counted from 0, with its look and its
// character as the terminal shows it (UTF-8), to the drawing being made;
// false when the look has no colours the entry can set (curses draws it).
bool add(int row, int column, const CellStyle& style, const std::string& glyph);
// The bytes of the drawing made since the last take, and starts afresh.
std::string take();

}  // namespace DirectCells
