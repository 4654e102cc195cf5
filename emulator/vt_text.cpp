// The Vt set's text: Unicode characters to the CP437 glyph that looks most
// like them, the cells they take, the DEC line-drawing set, and colours to
// the nearest of the PC's 16.
#include <algorithm>
#include <array>

#include "emulator/vt_internal.h"
#include "runtime/text.h"

namespace DisplayEmulator::detail::vt {
namespace {

// Both ends are inclusive, so a single character is written with first equal to last. The glyph is
// a CP437 code, given as a character where it is plain ASCII.
struct Range {
  char32_t first, last;
  uint8_t glyph;
};

constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;

// Shapes CP437 has only in another weight or style: heavy, dashed, rounded
// and half lines, partial blocks, typographic marks.
constexpr Range kShapes[] = {
    {0x2018, 0x201B, '\''},        {0x201C, 0x201F, '"'},         {0x2010, 0x2015, '-'},
    {0x2212, 0x2212, '-'},         {0x2026, 0x2026, '.'},         {0x2032, 0x2032, '\''},
    {0x2033, 0x2033, '"'},         {0x2039, 0x2039, '<'},         {0x203A, 0x203A, '>'},
    {0x2044, 0x2044, '/'},         {0x20AC, 0x20AC, 'E'},         {0x2122, 0x2122, 'T'},
    {0x00A9, 0x00A9, 'c'},         {0x00AE, 0x00AE, 'R'},         {0x00D7, 0x00D7, 'x'},
    {0x2713, 0x2714, 0xFB},        {0x2717, 0x2718, 'x'},         {0x25B6, 0x25B6, 0x10},
    {0x25C0, 0x25C0, 0x11},        {0x25C6, 0x25C6, 0x04},        {0x25CF, 0x25CF, 0x07},
    {0x279C, 0x279C, 0x1A},        {0x2A7D, 0x2A7D, 0xF3},        {0x2A7E, 0x2A7E, 0xF2},
    {0x2500, 0x2501, kHorizontal}, {0x2502, 0x2503, kVertical},   {0x2504, 0x2505, kHorizontal},
    {0x2506, 0x2507, kVertical},   {0x2508, 0x2509, kHorizontal}, {0x250A, 0x250B, kVertical},
    {0x250C, 0x250F, 0xDA},        {0x2510, 0x2513, 0xBF},        {0x2514, 0x2517, 0xC0},
    {0x2518, 0x251B, 0xD9},        {0x251C, 0x2523, 0xC3},        {0x2524, 0x252B, 0xB4},
    {0x252C, 0x2533, 0xC2},        {0x2534, 0x253B, 0xC1},        {0x253C, 0x254B, 0xC5},
    {0x254C, 0x254D, kHorizontal}, {0x254E, 0x254F, kVertical},   {0x256D, 0x256D, 0xDA},
    {0x256E, 0x256E, 0xBF},        {0x256F, 0x256F, 0xD9},        {0x2570, 0x2570, 0xC0},
    {0x2571, 0x2571, '/'},         {0x2572, 0x2572, '\\'},        {0x2573, 0x2573, 'X'},
    {0x2574, 0x2574, kHorizontal}, {0x2575, 0x2575, kVertical},   {0x2576, 0x2576, kHorizontal},
    {0x2577, 0x2577, kVertical},   {0x2578, 0x2578, kHorizontal}, {0x2579, 0x2579, kVertical},
    {0x257A, 0x257A, kHorizontal}, {0x257B, 0x257B, kVertical},   {0x257C, 0x257C, kHorizontal},
    {0x257D, 0x257D, kVertical},   {0x257E, 0x257E, kHorizontal}, {0x257F, 0x257F, kVertical},
    {0x2581, 0x2587, 0xDC},        {0x2589, 0x258B, 0xDD},        {0x258D, 0x258F, 0xDD},
    {0x2594, 0x2594, 0xDF},        {0x2595, 0x2595, 0xDE},        {0x2596, 0x2597, 0xDC},
    {0x2598, 0x2598, 0xDF},        {0x2599, 0x2599, 0xDB},        {0x259A, 0x259A, 0xB1},
    {0x259B, 0x259C, 0xDB},        {0x259D, 0x259D, 0xDF},        {0x259E, 0x259E, 0xB1},
    {0x259F, 0x259F, 0xDB},
};

// Accented letters CP437 lacks, as their base letters: U+00C0-U+017F.
constexpr char kLatinBase[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// 192 letters and the terminating null make 193, so every index from ch - 0xC0 lands on a letter.
// A letter dropped from the table or added to it stops the build.
static_assert(sizeof(kLatinBase) == 0x180 - 0xC0 + 1);

struct WidthRange {
  char32_t first, last;
};

// Combining marks and format characters: they take no cell.
constexpr WidthRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and full-width characters, and the emoji: two cells.
constexpr WidthRange kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3040, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// N is deduced from the table, so a table can grow without a count to update. The scan is linear
// and needs no sorted order.
template <size_t N>
bool within(const WidthRange (&ranges)[N], char32_t ch) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [ch](const WidthRange& r) { return ch >= r.first && ch <= r.last; });
}

// The DEC special graphics for 0x5F-0x7E.
constexpr char32_t kDecGraphics[] = {
    0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

// Signed, because nearestPcColour subtracts these and a difference may be negative.
struct Rgb {
  int red, green, blue;
};
// The PC's 16 colours as a VGA shows them.
constexpr Rgb kPcPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};
// xterm's colours 0-15 (red first) as PC colours (blue first).
constexpr int kAnsiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// The six steps each of red, green and blue takes in the 6x6x6 cube, xterm's colours 16-231.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

}  // namespace

// Goes from the exact to the approximate: ASCII as it is, then CP437's own glyph, then a base
// letter, then a similar shape, and '?' when nothing fits.
uint8_t lookAlike(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  if (ch < 0xA0) return '?';
  // Zero or less counts as no match, so the tables below are tried only then.
  const int direct = unicodeToCp437(ch);
  if (direct > 0) return static_cast<uint8_t>(direct);
  // U+0160 gives index 160, which holds 'S'. This answers for the whole block, so kShapes is not
  // searched for it.
  if (ch >= 0xC0 && ch < 0x180) return static_cast<uint8_t>(kLatinBase[ch - 0xC0]);
  for (const Range& r : kShapes)
    if (ch >= r.first && ch <= r.last) return r.glyph;
  return '?';
}

// putCharacter drops a character of width 0 before it reaches the screen, and putGlyph fills the
// second cell of a wide one with a space.
int cellWidth(char32_t ch) {
  // Neither table starts below U+0300, so the common text skips both scans. A range added below
  // that would never be looked at.
  if (ch < 0x300) return 1;
  if (within(kZeroWidth, ch)) return 0;
  // U+1100 is the lowest start in kDoubleWidth; a lower range there needs this bound lowered too.
  if (ch >= 0x1100 && within(kDoubleWidth, ch)) return 2;
  return 1;
}

char32_t decGraphic(uint8_t byte) {
  // The table has 32 entries for 0x5F-0x7E, and this check keeps the index within them: 'q' (0x71)
  // gives entry 18, U+2500.
  if (byte < 0x5F || byte > 0x7E) return byte;
  return kDecGraphics[byte - 0x5F];
}

// Least squared distance over the palette. Pure red (255, 0, 0) is 7225 from colour 4 and 14450
// from colour 12, so it becomes 4, the dim red.
int nearestPcColour(int red, int green, int blue) {
  int best = 0;
  // Negative means nothing is measured yet, so colour 0 is always taken first.
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = red - kPcPalette[i].red, dg = green - kPcPalette[i].green,
               db = blue - kPcPalette[i].blue;
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly less, so on a tie the lower colour number stays.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int pcColourOf256(int index) {
  // A host's parameter can be as large as kParamLimit; anything outside the table becomes light
  // grey, the default foreground.
  if (index < 0 || index > 255) return 7;
  if (index < 16) return kAnsiToPc[index];
  if (index < 232) {
    // Red changes slowest and blue fastest. 196 gives cube 180, so levels 5, 0, 0: (255, 0, 0).
    const int cube = index - 16;
    return nearestPcColour(kCubeLevels[cube / 36], kCubeLevels[(cube / 6) % 6],
                           kCubeLevels[cube % 6]);
  }
  // 24 greys in steps of 10, from 8 (index 232) to 238 (index 255). Index 243 is 118 and becomes
  // colour 8; index 244 is 128 and becomes colour 7.
  const int grey = 8 + 10 * (index - 232);
  return nearestPcColour(grey, grey, grey);
}

}  // namespace DisplayEmulator::detail::vt
