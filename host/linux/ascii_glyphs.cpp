#include "host/linux/ascii_glyphs.h"

#include <array>

#include "runtime/text.h"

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
