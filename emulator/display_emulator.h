// The display emulator: draws what arrives on the line, and the program's
// built-in screens, into a window of one text page. It keeps its own cursor
// and attribute, writes cells straight into the video memory and uses the
// rectangle service for clearing and scrolling.
//
// Video::configure must come before init: the emulator takes the video
// memory's address when a window is set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text.h"

class Scrollback;

namespace DisplayEmulator {

// A tune longer than this is dropped: a music sequence that never ends must
// not swallow the line for ever.
constexpr size_t kMaxMusicText = 4096;
// An operating-system command or another control string longer than this is
// dropped and the line read as text again, as an endless tune is.
constexpr size_t kMaxControlString = 4096;
// Ten parameters are stored; the eleventh slot only ever holds its default.
constexpr int kParamSlots = 11;
constexpr int kStoredParams = 10;
// A digit is still taken while the parameter is below this, so 1989 is the
// largest parameter that can be read.
constexpr int16_t kParamDigitLimit = 199;

// The cursor and the window, absolute screen positions counted from 1: what
// the terminal loop and the viewer read.
struct View {
  int16_t cursorCol = 1, cursorRow = 1;
  int16_t winLeft = 1, winTop = 1, winRight = 80, winBottom = 25;
};

// The rest of the screen model: the saved cursor, the attribute, the page in
// the video memory and the host facts the emulator keeps.
struct Screen : View {
  int16_t savedCol = 1, savedRow = 1;
  uint8_t attribute = 7;
  uint8_t colourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Byte offsets in the video memory. 16 bits on the terminal's 80 x 25 pages
  // (memory of 64 KiB or less); wider for the viewer's tall page.
  uint32_t pageStart = 0;
  uint32_t rowStride = 160;
  uint32_t cursorCell = 0;
  bool monochrome = false;
  uint16_t crtcIndexPort = 0x3D4;
  bool cursorTracking = true;  // the hardware cursor follows the emulator's
  bool musicEnabled = true;    // collected tunes are played
};

// The one emulator of the program, to be read only; the operations below
// change it.
const View& view();
const Screen& screen();

void init();
// setWindow's page for the page the console shows, and its left column for
// the whole of the page (top, right and bottom are then not looked at).
inline constexpr int16_t kShownPage = -1;
inline constexpr int16_t kWholePage = -1;
void setWindow(int16_t page, int16_t left, int16_t top, int16_t right, int16_t bottom);
void placeCursor();
void clearWindow();
void scrollUp();
void setCursorTracking(bool on);
void setMusicEnabled(bool on);
// Faithful mode (false, the default) shows what follows an ESC it does not
// understand as text. Quiet mode (true) reads a whole control sequence: ESC [,
// parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F and a final byte
// 0x40-0x7E; it acts on the sequences it knows exactly as faithful mode does
// (music included) and drops any other (a private prefix such as ?, =, >, an
// unknown final, a parameter too long to read). It also drops ESC with
// intermediates and a final 0x30-0x7E (ESC ( B, ESC =, ESC 7),
// operating-system commands (ESC ] ... ended by BEL or ESC \) and the other
// control strings (ESC P, ESC _, ESC ^, ESC X ... ended by ESC \ alone), each
// of at most kMaxControlString bytes. Bytes 128-159 are glyphs in both modes.
// The mode outlives init(): it is the run's choice.
void setQuietMode(bool quiet);
// The sets of sequences the emulator acts on, one a run (or a call) at a
// time: Faithful and Quiet as setQuietMode(false/true) chooses them; Bbs, the
// quiet set with what BBS software of today sends (iCE colours, the cursor's
// visibility); Vt, the quiet set with what Unix hosts and serial consoles send
// to an xterm-like terminal, and their text read as UTF-8.
enum class SequenceSet : uint8_t { Faithful, Quiet, Bbs, Vt };
void setSequenceSet(SequenceSet set);
SequenceSet sequenceSet();
// The host asked for application cursor keys (ESC [ ? 1 h, in the Vt set):
// the cursor keys then send ESC O A ... in place of ESC [ A ...
bool applicationCursorKeys();
// The host wants its cursor shown (ESC [ ? 25 h/l in the Bbs and Vt sets; on
// at the start of a set). The emulator keeps the video's cursor shape to it.
bool cursorWanted();
// The terminal type the Vt set answers to: the terminfo entry whose
// capabilities it honours (8 colours with bold as the bright foreground, as
// on the PC).
inline constexpr char kVtTerminalType[] = "xterm";
// The modes by the names the command lines and ORVANE_ANSI give them:
// "faithful" is false, "quiet" true; nullopt for any other word.
std::optional<bool> quietModeNamed(std::string_view name);
// Before each scroll of the window the row that goes out of sight is kept in
// `ring`: the window's top row or, with `coveredRows` rows at the top covered
// by something else (the terminal's status line), the row that moves under
// them. nullptr, as init leaves it, keeps nothing.
void keepScrolledLines(Scrollback* ring, int16_t coveredRows);
void putChar(int16_t code);
void putString(const Text& text);
// putString of the one-character text `ch`, without the text.
void putStringChar(uint8_t ch);
void playMusic(const Text& tune);
void reportCursor();
// The byte, put next in the interpreter's present state, only draws, moves the
// cursor, clears or sets the attribute: no reply, sound or tune can come of
// it. Text, the plain controls (backspace, tab, line feed, carriage return),
// ESC, ESC [ and the parameters and finals of the cursor, erase and colour
// sequences; the terminal loop draws such bytes many to a pass.
bool drawsOnly(uint8_t byte);
// The byte, put next, changes no cell above `row` (counted from 1) and
// scrolls nothing: it moves the cursor, sets the attribute, goes on with a
// sequence, or stores cells on the cursor's row (or the next, where the row
// is full) with the cursor at `row` or below. False for any byte it cannot
// tell that of. The terminal loop leaves its status line, above the row, as
// it stands while such bytes are drawn.
bool keepsRowsAbove(uint8_t byte, int16_t row);

// Where the interpreter stands between two bytes. Faithful mode meets the
// first five only (Escape, then a control sequence, which M may turn into a
// tune); quiet mode also reads sequences through to their end to drop them;
// the Bbs and Vt sets add the last two.
enum class ParserState : uint8_t {
  Ground,              // text and control characters
  Escape,              // after ESC
  ControlSequence,     // ESC [ and its parameters
  MusicIntroducer,     // ESC [ ... M
  Tune,                // ESC [ ... M F and the tune so far
  EscapeIntermediate,  // ESC and intermediate bytes 0x20-0x2F
  IgnoredSequence,     // a control sequence the emulator does not act on
  Command,             // ESC ] ...: an operating-system command
  ControlString,       // ESC P, ESC _, ESC ^ or ESC X ...
  StringEscape,        // an ESC inside a command or control string
  Utf8Tail,            // Vt: the lead byte of a UTF-8 character and part of its tail
  VtSequence,          // Vt (and Bbs's ESC [ ?): a control sequence read as a VT reads it
};
constexpr int kParserStates = 12;

// For the tests and the fuzzer: the interpreter's state, and how much of a
// tune or of a command or control string it has read.
ParserState parserState();
size_t tuneLength();
size_t controlStringLength();

}  // namespace DisplayEmulator
