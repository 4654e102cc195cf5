// The nearest plain ASCII character to each CP437 glyph, for terminals whose
// character set is not UTF-8: lines and corners become - | +, shades . : #,
// accented letters their base letter.
#pragma once
#include <cstdint>

char asciiGlyph(uint8_t cp437);
