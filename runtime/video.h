// The text video memory and the screen facts that the display emulator and
// the console share. Cells are two bytes: CP437 character, then attribute.
// Page n starts at byte n * pageSize. Mode 3 is colour, mode 7 monochrome;
// each mode has its own area, as on a PC.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Video {

struct Geometry {
  int mode = 3;  // 3 colour, 7 monochrome
  int columns = 80;
  int rows = 25;
  uint32_t pageSize = 4096;
  int pages = 8;
  // Rows of memory kept below a screen of one page. Scrolling that whole page
  // up then moves where the page starts (memory() changes) instead of moving
  // its cells; the cells move back to the top once the spare rows are used
  // up. The viewer's tall page has them; the terminal has none.
  int spareRows = 0;
};

// Sets the geometry and clears the memory (blank cells, attribute 7). The
// terminal runs 80 x 25 with 4096-byte pages; the ANSI viewer asks for one
// tall page.
void configure(const Geometry& geometry);
const Geometry& geometry();

int mode();
int columns();
int rows();
uint32_t pageSize();
// Byte offset of the page being shown, in the memory of the current mode.
uint32_t shownPageStart();
void setShownPage(int page);
int shownPage();
uint16_t crtcIndexPort();  // 0x3D4 in colour, 0x3B4 in monochrome

// The memory of the current mode and its size in bytes. With spare rows the
// address changes as the page scrolls: take it again after scrollUp.
uint8_t* memory();
uint32_t memorySize();

// Display controller port write (cursor tracking). The simulated host records
// them; the Linux host has no controller and ignores them.
void portWrite(uint16_t port, uint8_t value);

// The cursor's shape: shown or hidden (the PC's cursor-shape service). Hidden
// at start, as the terminal keeps it; the Bbs and Vt sequence sets show it.
void setCursorShown(bool shown);
bool cursorShown();
// Where the cursor stands: a byte offset in the memory kept by its owner
// (the emulator's cursor cell, in the Bbs and Vt sets); nullptr for none.
void followCursorCell(const uint32_t* byteOffset);
// Where a shown cursor stands: row and column from 1 on the shown page;
// nothing while it is hidden, has no place, or its cell lies on another
// page.
std::optional<std::pair<int, int>> shownCursor();

// What the attribute's bit 7 means: blink (the PC's default) or, with blink
// off, a bright background (colours 8-15; the PC's blink/intensity switch,
// the iCE colours of ANSI art).
void setBlinkEnabled(bool on);
bool blinkEnabled();

// The rectangle service on the shown page: scroll rows top..bottom, columns
// left..right (counted from 0, inclusive) up by `lines`; 0 lines blanks the
// rectangle. Vacated cells become blanks in `attribute`.
void scrollUp(int lines, uint8_t attribute, int top, int left, int bottom, int right);

}  // namespace Video
