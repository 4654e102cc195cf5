#include "host/linux/cell_style.h"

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
    index = (fg & 15) + (bg & 7) * 16;
  else
    index = (fg & 7) + (bg & 7) * 8;
  // Light grey on black is the default pair 0; its index 7 goes to the
  // slot that pair 0 would have taken.
  if (index == 7) return 0;
  if (index == 0) return 7;
  return index;
}

CellStyle styleFor(ColourDepth depth, uint8_t attribute) {
  CellStyle style;
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  style.blink = (attribute & 0x80) != 0;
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
