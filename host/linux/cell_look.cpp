#include "host/linux/cell_look.h"

#include <array>

#include "runtime/text.h"

int pairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen:
      return 128;
    case ColourDepth::Eight:
      return 64;
    case ColourDepth::Mono:
      return 1;
  }
  return 1;
}

int pairFor(ColourDepth depth, int fg, int bg) {
  int index;
  if (depth == ColourDepth::Mono) return 0;
  if (depth == ColourDepth::Sixteen)
    index = (fg & 15) + (bg & 15) * 16;
  else
    index = (fg & 7) + (bg & 7) * 8;
  // Light grey on black is the default pair 0; its index 7 goes to the
  // slot that pair 0 would have taken.
  if (index == 7) return 0;
  if (index == 0) return 7;
  return index;
}

CellStyle styleFor(ColourDepth depth, uint8_t attribute, HighBit high, bool brightPairs) {
  CellStyle style;
  const int fg = attribute & 15;
  const bool highBit = (attribute & 0x80) != 0;
  int bg = (attribute >> 4) & 7;
  if (high == HighBit::Blink)
    style.blink = highBit;
  else if (highBit && depth == ColourDepth::Sixteen && brightPairs)
    bg += 8;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.pair = pairFor(depth, fg, bg);
      break;
    case ColourDepth::Eight:
      style.pair = pairFor(depth, fg, bg);
      style.bold = (fg & 8) != 0;
      break;
    case ColourDepth::Mono:
      // The monochrome adapter: 0x00 and 0x08 show nothing, a light
      // background with a black foreground is reverse video, foreground 1
      // is underlined, bit 3 is bright.
      style.bold = (fg & 8) != 0;
      if ((fg & 7) == 0 && bg == 0) {
        style.invisible = true;
      } else if ((fg & 7) == 0 && bg == 7) {
        style.reverse = true;
      } else if ((fg & 7) == 1) {
        style.underline = true;
      }
      break;
  }
  return style;
}

namespace {
// Bytes 0-31: the PC's symbols for the control codes.
constexpr char kSymbols[] = " oov***.#o#mfdd*><|!PS_|^v><L-^v";
// Bytes 128-175: accented letters, currency, fractions, guillemets.
constexpr char kLetters[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?++%%!<>";
// Bytes 224-254: Greek letters and mathematical signs.
constexpr char kSigns[] = "aBGpSsutFTOd8fen=+><()/~o..vn2#";

char lineOrBlock(char32_t u) {
  if (u == 0x2500 || u == 0x2550) return '-';
  if (u == 0x2502 || u == 0x2551) return '|';
  if (u >= 0x2500 && u <= 0x257F) return '+';
  if (u == 0x2591) return '.';
  if (u == 0x2592) return ':';
  return '#';  // the solid and half blocks, dark shade
}

std::array<char, 256> build() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (b < 32)
      table[b] = kSymbols[b];
    else if (b < 127)
      table[b] = static_cast<char>(b);
    else if (b == 127)
      table[b] = '^';
    else if (b < 176)
      table[b] = kLetters[b - 128];
    else if (b < 224)
      table[b] = lineOrBlock(cp437ToUnicode(static_cast<unsigned char>(b)));
    else if (b < 255)
      table[b] = kSigns[b - 224];
    else
      table[b] = ' ';
  }
  return table;
}
const std::array<char, 256> kTable = build();
}  // namespace

char asciiGlyph(uint8_t cp437) { return kTable[cp437]; }
