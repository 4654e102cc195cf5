// Any bytes through the display emulator. The first bytes pick the set-up
// (music on or off, cursor tracking, monochrome, page, window, putChar or
// putString, which of the four sequence sets, a small scrollback ring and how
// many rows its cover hides); the rest is the line's input. After each input the memory
// outside the window must be as it was and the cursor inside the window.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emulator/display_emulator.h"
#include "emulator/scrollback.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"
#include "runtime/video.h"

namespace {

constexpr size_t kSetupBytes = 6;

void dropError() { ErrorTrap::resumeNext(); }

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_emulator: %s\n", what);
  std::abort();
}

struct Window {
  int left, top, right, bottom;
};

// A window inside the 80 x 25 screen, or now and then a request the emulator
// must refuse.
Window pickWindow(const uint8_t* setup) {
  switch (setup[1] % 4) {
    case 0:
      return {-1, 0, 0, 0};
    case 1: {
      const int left = 1 + setup[2] % 80, top = 1 + setup[3] % 25;
      return {left, top, left + setup[4] % (81 - left), top + setup[5] % (26 - top)};
    }
    case 2:
      return {1 + setup[2] % 80, 1 + setup[3] % 25, 0, 0};  // one cell, fixed below
    default:
      return {static_cast<int8_t>(setup[2]), static_cast<int8_t>(setup[3]),
              static_cast<int8_t>(setup[4]), static_cast<int8_t>(setup[5])};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t setup[kSetupBytes] = {};
  const size_t taken = size < kSetupBytes ? size : kSetupBytes;
  for (size_t i = 0; i < taken; ++i) setup[i] = data[i];
  data += taken;
  size -= taken;

  const uint8_t flags = setup[0];
  Sim::reset();
  if (flags & 0x04) Sim::setMonochrome(true);
  ErrorTrap::setHandler(dropError);
  DisplayEmulator::init();
  DisplayEmulator::setMusicEnabled((flags & 0x01) != 0);
  DisplayEmulator::setCursorTracking((flags & 0x02) != 0);
  // The set: bit 7 of the second byte and bit 6 of the fourth.
  const auto set = static_cast<DisplayEmulator::SequenceSet>(((setup[1] >> 7) & 1) |
                                                             (((setup[3] >> 6) & 1) << 1));
  const bool faithful = set == DisplayEmulator::SequenceSet::Faithful;
  DisplayEmulator::setSequenceSet(set);
  static Scrollback ring;
  ring.setCapacity(5);
  if (setup[1] & 0x40)
    DisplayEmulator::keepScrolledLines(&ring, static_cast<int16_t>((setup[1] >> 4) & 0x03));
  const int page = (flags >> 4) & 0x07;
  Video::setShownPage(page);
  Window w = pickWindow(setup);
  if (setup[1] % 4 == 2) w.right = w.left, w.bottom = w.top;
  DisplayEmulator::setWindow(
      static_cast<int16_t>(flags & 0x80 ? DisplayEmulator::kShownPage : page),
      static_cast<int16_t>(w.left), static_cast<int16_t>(w.top), static_cast<int16_t>(w.right),
      static_cast<int16_t>(w.bottom));

  const DisplayEmulator::Screen& s = DisplayEmulator::screen();
  if (s.winLeft < 1 || s.winTop < 1 || s.winLeft > s.winRight || s.winTop > s.winBottom ||
      s.winRight > Video::columns() || s.winBottom > Video::rows())
    fail("window outside the screen");
  if (s.pageStart != Video::shownPageStart()) fail("emulator page is not the shown page");

  const std::vector<uint8_t> before(Video::memory(), Video::memory() + Video::memorySize());
  if (flags & 0x08) {
    // As the terminal loop hands bytes over: one-byte texts.
    for (size_t i = 0; i < size; ++i)
      DisplayEmulator::putString(Text(1, static_cast<char>(data[i])));
  } else {
    for (size_t i = 0; i < size; ++i) DisplayEmulator::putChar(data[i]);
  }

  if (s.cursorCol < s.winLeft || s.cursorCol > s.winRight || s.cursorRow < s.winTop ||
      s.cursorRow > s.winBottom)
    fail("cursor outside the window");
  if (s.cursorCell != s.pageStart + (s.cursorRow - 1) * s.rowStride + (s.cursorCol - 1) * 2u)
    fail("cursor cell does not match the cursor");
  if (DisplayEmulator::tuneLength() > DisplayEmulator::kMaxMusicText)
    fail("music text over its bound");
  if (DisplayEmulator::controlStringLength() > DisplayEmulator::kMaxControlString)
    fail("command length over its bound");
  if (faithful && DisplayEmulator::parserState() > DisplayEmulator::ParserState::Tune)
    fail("a state of quiet mode in faithful mode");
  if (set == DisplayEmulator::SequenceSet::Vt &&
      (DisplayEmulator::parserState() == DisplayEmulator::ParserState::Tune ||
       DisplayEmulator::parserState() == DisplayEmulator::ParserState::MusicIntroducer))
    fail("a tune in the Vt set");
  if (ring.size() > ring.capacity()) fail("scrollback over its capacity");

  // Outside the window: everything before its first cell, the parts of its
  // rows left and right of it, and everything after its last cell.
  const uint8_t* after = Video::memory();
  const auto same = [&](uint32_t from, uint32_t to) {
    return from >= to || std::memcmp(after + from, before.data() + from, to - from) == 0;
  };
  const auto cell = [&](int row, int col) {
    return s.pageStart + (row - 1) * s.rowStride + (col - 1) * 2u;
  };
  if (!same(0, cell(s.winTop, s.winLeft))) fail("a cell before the window changed");
  for (int row = s.winTop; row < s.winBottom; ++row)
    if (!same(cell(row, s.winRight + 1), cell(row + 1, s.winLeft)))
      fail("a cell beside the window changed");
  if (!same(cell(s.winBottom, s.winRight + 1), Video::memorySize()))
    fail("a cell after the window changed");
  return 0;
}
