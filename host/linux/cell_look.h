// How a page cell looks on a curses terminal. Its attribute: colour pair,
// bold, blink, underline, reverse, on three kinds of terminal: 16 colours or
// more (bright foregrounds as colours 8-15), 8 colours (bright as bold), and
// monochrome (video mode 7's attributes: underline, bright, reverse). Its
// glyph, where the terminal's character set is not UTF-8: the nearest plain
// ASCII character.
#pragma once
#include <cstdint>

enum class ColourDepth { Sixteen, Eight, Mono };

struct CellStyle {
  int pair = 0;  // curses colour pair (0 = the default pair)
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // drawn as a blank
};

// The curses colour of a PC colour 0-7 (PC blue 1 is curses blue 4, ...).
constexpr int cursesColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Colour pairs the front end sets up: 1 + foreground + background * 16 (or
// * 8 with eight colours), the light grey on black pair being pair 0. With
// sixteen colours and the pairs for them, backgrounds 8-15 have pairs too
// (kBrightPairs in all).
int pairCount(ColourDepth depth);
inline constexpr int kBrightPairs = 256;
// The pair number for PC foreground fg (0-15) on background bg (0-7, or 0-15
// with sixteen colours).
int pairFor(ColourDepth depth, int fg, int bg);

// What the attribute's bit 7 shows, as the video's blink switch says
// (Video::blinkEnabled): blink, or a bright background. `brightPairs`: the
// front end has pairs for the bright backgrounds; without them (or without
// sixteen colours) a bright background is shown in its dim colour.
enum class HighBit { Blink, BrightBackground };
CellStyle styleFor(ColourDepth depth, uint8_t attribute, HighBit high = HighBit::Blink,
                   bool brightPairs = false);

// The nearest plain ASCII character to a CP437 glyph: lines and corners
// become - | +, shades . : #, accented letters their base letter.
char asciiGlyph(uint8_t cp437);
