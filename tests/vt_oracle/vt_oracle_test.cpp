// libvterm as the oracle of the Vt set: the same bytes fed to libvterm at
// 80 x 24 and to the emulator in the host's page of rows 2 to 25 must leave
// the same characters (libvterm's mapped to CP437), the same colours (mapped
// to the PC's 16) and the same cursor, cell for cell. The bytes: the Vt
// set's table of sequences, seeded random VT-ish streams and recordings of
// vim, less, top, nano and bash's line editing (tests/vt_oracle/recordings,
// made by tools/record_vt_sessions.py).
//
// The differences decided on, where the PC's screen cannot show what
// libvterm holds, are the comparison's rules:
// - A bright background (SGR 100-107, 48;5;8-15, a bright direct colour) is
//   its dim form: the PC shows eight backgrounds while bit 7 blinks.
// - A byte that is not UTF-8 is its CP437 glyph here, U+FFFD in libvterm:
//   such cells are not compared.
// - The right half of a double-width character is a blank in the
//   character's colours here; libvterm gives it none: only its character is
//   compared.
// - Faint, italic, underline, strike-through and concealed text show as
//   plain text on a colour PC: only characters, colours and blink are
//   compared, and a blank cell's foreground is not (it shows none).
// - ESC [ s and ESC [ u save and restore the cursor, as xterm has them
//   while there are no left and right margins; this libvterm reads ESC [ s
//   as setting margins, so it is given ESC 7 and ESC 8 (and a NUL, which
//   both drop, to keep the length) in their place.
// - The random streams leave out what the Vt set does otherwise on purpose
//   (the table and the Vt set's own table test have them):
//   - ESC [ ? 47 h/l, xterm's alternate screen, which this libvterm ignores;
//   - a scroll region whose top is not above its bottom, which the Vt set
//     ignores as xterm does and this libvterm takes;
//   - origin mode, in which this libvterm leaves a restored cursor outside
//     the region until some later sequences pull it in, where the Vt set
//     pulls it in at once;
//   - combining marks, which this libvterm puts in a cell of their own on
//     the next row when their character stands in the last column.
//   and keep to what hosts do where this libvterm fails: a restore only
//   after a save (it restores black on black), REP only right after a
//   character (it loops for ever after a reset), the alternate screen left
//   only when shown and ESC c only on the main screen (it blackens the main
//   screen's default colours otherwise).
// - The reverse screen (ESC [ ? 5 h), left and right margins (ESC [ ? 69 h),
//   the 132-column mode and the screen alignment test are read and dropped
//   by the Vt set; no stream has them.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/display_emulator.h"
#include "emulator/vt_internal.h"
#include "host/serial_line.h"
#include "host/sim/sim.h"
#include "runtime/error_trap.h"

namespace {
using namespace std::string_literals;
namespace vt = DisplayEmulator::detail::vt;

constexpr int kRows = 24, kColumns = 80;
constexpr int kHostTop = 2;

struct Cell {
  uint8_t ch;
  int fg, bg;  // PC colours: 0-15 and 0-7
  bool blink;
  bool compareCh = true;
  bool compareColours = true;
};

class Oracle {
 public:
  Oracle() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Oracle() { vterm_free(vt_); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  // This libvterm reads a run of text that begins with a UTF-8 character
  // wholly as UTF-8, so ASCII after it in the same write escapes the DEC
  // line drawing set: each write ends after a UTF-8 character.
  void feed(const std::string& bytes) {
    size_t from = 0;
    for (size_t i = 1; i <= bytes.size(); ++i) {
      const bool cut = i == bytes.size() || (static_cast<uint8_t>(bytes[i - 1]) >= 0x80 &&
                                             static_cast<uint8_t>(bytes[i]) < 0x80);
      if (!cut) continue;
      vterm_input_write(vt_, bytes.data() + from, i - from);
      from = i;
    }
  }

  static int colourOf(const VTermColor& c, int fallback) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
    if (VTERM_COLOR_IS_INDEXED(&c)) return vt::pcColourOf256(c.indexed.idx);
    return vt::nearestPcColour(c.rgb.red, c.rgb.green, c.rgb.blue);
  }

  std::vector<Cell> cells() const {
    std::vector<Cell> out;
    bool rightHalf = false;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        Cell cell{};
        const uint32_t ch = c.chars[0];
        if (rightHalf || ch == 0 || ch == static_cast<uint32_t>(-1))
          cell.ch = ' ';
        else
          cell.ch = vt::lookAlike(ch);
        cell.compareCh = ch != 0xFFFD;
        cell.compareColours = !rightHalf;
        rightHalf = !rightHalf && c.width == 2 && col + 1 < kColumns;
        int fg = colourOf(c.fg, 7);
        int bg = colourOf(c.bg, 0) & 7;
        if (c.attrs.bold) fg |= 8;
        if (c.attrs.reverse) {
          const int bright = fg & 8;
          const int newBg = fg & 7;
          fg = bg | bright;
          bg = newBg;
        }
        cell.fg = fg;
        cell.bg = bg;
        cell.blink = c.attrs.blink;
        out.push_back(cell);
      }
    return out;
  }

  std::pair<int, int> cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.col + 1, pos.row + 1};
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

void dropError() { ErrorTrap::resumeNext(); }

void startVt() {
  Sim::reset();
  ErrorTrap::setHandler(dropError);
  DisplayEmulator::init();
  DisplayEmulator::setSequenceSet(DisplayEmulator::SequenceSet::Vt);
  DisplayEmulator::setWindow(DisplayEmulator::kShownPage, 1, kHostTop, 80, 25);
  SerialLine::open("com1:2400,N,8,1");
}

std::string printable(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
  std::ostringstream s;
  s << "\\x" << std::hex << int(ch);
  return s.str();
}

// The first difference between libvterm's screen and the emulator's, or "".
std::string difference(const Oracle& oracle) {
  const std::vector<Cell> expected = oracle.cells();
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col) {
      const Cell& e = expected[(row - 1) * kColumns + (col - 1)];
      const uint8_t ch = Sim::charAt(0, kHostTop + row - 1, col);
      const uint8_t a = Sim::attrAt(0, kHostTop + row - 1, col);
      const int fg = a & 15, bg = (a >> 4) & 7;
      const bool blink = (a & 0x80) != 0;
      std::ostringstream where;
      where << "row " << row << " column " << col << ": ";
      if (e.compareCh && ch != e.ch)
        return where.str() + "libvterm '" + printable(e.ch) + "', the Vt set '" + printable(ch) +
               "'";
      if (e.compareColours && (bg != e.bg || blink != e.blink || (ch != ' ' && fg != e.fg))) {
        where << "libvterm colours " << e.fg << " on " << e.bg << (e.blink ? " blinking" : "")
              << ", the Vt set " << fg << " on " << bg << (blink ? " blinking" : "");
        return where.str();
      }
    }
  const auto& s = DisplayEmulator::screen();
  const std::pair<int, int> cursor{s.cursorCol, s.cursorRow - kHostTop + 1};
  if (cursor != oracle.cursor()) {
    std::ostringstream where;
    where << "cursor: libvterm " << oracle.cursor().first << "," << oracle.cursor().second
          << ", the Vt set " << cursor.first << "," << cursor.second;
    return where.str();
  }
  return "";
}

// ESC [ s and ESC [ u as this libvterm knows them, at the same bytes: a NUL
// first, which both drop.
std::string forLibvterm(std::string bytes) {
  const std::pair<std::string, std::string> kReplaced[] = {{"\x1b[s",
                                                            "\0\x1b"
                                                            "7"s},
                                                           {"\x1b[u",
                                                            "\0\x1b"
                                                            "8"s}};
  for (const auto& [from, to] : kReplaced)
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
      bytes.replace(at, from.size(), to);
  return bytes;
}

// The first difference once both are fed the bytes whole, or "".
std::string differenceAfter(const std::string& bytes) {
  startVt();
  Oracle oracle;
  oracle.feed(forLibvterm(bytes));
  DisplayEmulator::putString(bytes);
  const std::string found = difference(oracle);
  SerialLine::close();
  return found;
}

// On a difference, both are fed again a byte at a time, to name the byte
// after the last one on which the two agree.
std::string compare(const std::string& bytes) {
  std::string found = differenceAfter(bytes);
  if (found.empty()) return "";
  startVt();
  Oracle again;
  const std::string translated = forLibvterm(bytes);  // as long as the bytes
  size_t lastAgreed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    again.feed(translated.substr(i, 1));
    DisplayEmulator::putChar(static_cast<uint8_t>(bytes[i]));
    const std::string d = difference(again);
    if (d.empty()) {
      lastAgreed = i + 1;
    } else if (lastAgreed == i) {
      found = d;
    }
  }
  SerialLine::close();
  std::string context;
  for (size_t k = lastAgreed >= 40 ? lastAgreed - 40 : 0; k <= lastAgreed && k < bytes.size(); ++k)
    context += printable(bytes[k]);
  return "after byte " + std::to_string(lastAgreed) + " (..." + context + "): " + found;
}

// The screens agree after every `step` bytes as well as at the end: a
// session that ends by leaving the alternate screen shows the rest only on
// the way.
std::string compareOnTheWay(const std::string& bytes, size_t step) {
  for (size_t n = step; n < bytes.size(); n += step)
    if (!differenceAfter(bytes.substr(0, n)).empty()) return compare(bytes.substr(0, n));
  return compare(bytes);
}

// The streams of the Vt set's table, with text around them so that the
// erases and moves have something to act on.
const char* const kTableStreams[] = {
    "abc\r\ndef\x1b[1;2H\x1b[0J",
    "abc\r\ndef\x1b[2;2H\x1b[1J",
    "abc\x1b[2J",
    "abcdef\x1b[1;3H\x1b[1K",
    "abcdef\x1b[1;3H\x1b[2K",
    "\x1b[44mab\x1b[1K",
    "abcdef\x1b[1;2H\x1b[2@",
    "abcdef\x1b[1;2H\x1b[2P",
    "abcdef\x1b[1;2H\x1b[2X",
    "abc\x1b[1;2H\x1b[4hX\x1b[4lY",
    "a\x1b[3b",
    "abc\x1b[10Gx\x1b[5dy\x1b[2Ez\x1b[2Fw\x1b[20`v",
    "\x1b[;5Hx\x1b[99;99Hy",
    "\x1b[3;4H\x1b"
    "7\x1b[1;1H\x1b"
    "8x\x1b[s\x1b[H\x1b[uy",
    "ab\x1b"
    "Ec\b\b\bx",
    "\tx\x1b[79G\t\ty\x1b[3g\r\tz\x1b[5G\x1bH\r\tw\x1b[20G\x1b[Zv",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy\r\n",
    "\x1b[?7laaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabcd",
    "top\x1b[2;3r\x1b[2;1Hone\r\ntwo\r\nthree",
    "\x1b[2;4r\x1b[2;1Hb\x1b[3;1Hc\x1b[2;1H\x1bM",
    "\x1b[1;2r\x1b[2;1Hx\x1b"
    "D\x1b[24;1Hx\n\ny",
    "a\r\nb\r\nc\x1b[2S\x1b[T",
    "a\r\nb\r\nc\x1b[2;1H\x1b[L\x1b[1;5H\x1b[M",
    "\x1b[3;5r\x1b[?6h\x1b[1;1Hx\x1b[9;1Hy",
    "main\x1b[?1049halt\x1b[2;2Hx\x1b[?1049l",
    "main\x1b[?1049hx",
    "\x1b(0lqkx\x1b(Bq\x1b)0\x0eqa\x0fq\x1b(0jmtuvwn~`\x1b(B",
    "\x1b[1;31mA\x1b[22mB\x1b[44;7mC\x1b[27mD\x1b[5mE\x1b[25mF\x1b[39;49mG\x1b[91mH\x1b[101mI",
    "\x1b[38;5;196mA\x1b[38;5;240mB\x1b[48;5;21mC\x1b[38;2;0;0;170mD\x1b[38;2;255;255;0;44mE",
    "\x1b[>4;1mA\x1b[?1mB\x1b[2;3;4mC",
    "\xC3\xA9\xE2\x94\x80\xE2\x95\xAD\xC4\x9B\xE2\x82\xBF\xE4\xB8\xAD"
    "xe\xCC\x81x",
    "\x1b[80G\xE4\xB8\xAD",
    "\x1b[?2004h\x1b[?1000;1006hx\x1b]0;user@host\x07$ \x1b=\x1b>\x1b[2 q",
    "ab\x1b[1\r;3Hx\x1b[1\x18x",
    "\x1b[31mab\x1b[2;3r\x1b"
    "c",
};

TEST(VtOracle, TheTablesStreamsDrawAsLibvtermDrawsThem) {
  for (const char* stream : kTableStreams) EXPECT_EQ(compare(stream), "") << stream;
}

// Seeded VT-ish streams: text, UTF-8, controls and every sequence the Vt
// set acts on, with parameters of every size.
class Stream {
 public:
  explicit Stream(uint32_t seed) : random_(seed) {}

  std::string make(size_t pieces) {
    std::string out;
    for (size_t i = 0; i < pieces; ++i) out += piece();
    return out;
  }

 private:
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  std::string number(uint32_t most) { return std::to_string(pick(most + 1)); }
  std::string csi(const std::string& body) { return "\x1b[" + body; }

  std::string rendition() {
    static const int kCodes[] = {0,  1,  2,  3,  4,  5,  7,  22, 23,  24,  25,  27, 30,
                                 31, 32, 33, 34, 35, 36, 37, 39, 40,  41,  42,  43, 44,
                                 45, 46, 47, 49, 90, 93, 94, 97, 100, 102, 105, 107};
    std::string body;
    const uint32_t count = 1 + pick(3);
    for (uint32_t i = 0; i < count; ++i) {
      if (!body.empty()) body += ";";
      switch (pick(8)) {
        case 0:
          body += (pick(2) ? "38;5;" : "48;5;") + number(255);
          break;
        case 1:
          body +=
              (pick(2) ? "38;2;" : "48;2;") + number(255) + ";" + number(255) + ";" + number(255);
          break;
        default:
          body += std::to_string(kCodes[pick(std::size(kCodes))]);
      }
    }
    return csi(body + "m");
  }

  std::string piece() {
    static const char* const kText[] = {"hello ",       "ls -l",        "x",
                                        "$ ",           "word",         "\xC3\xA9",
                                        "\xE2\x94\x80", "\xE2\x94\x82", "\xE2\x95\xAD",
                                        "\xE4\xB8\xAD", "\xE2\x82\xAC", "\xC3\xBC",
                                        "\xE2\x86\x92"};
    static const char* const kControls[] = {"\r",   "\n",   "\r\n", "\b",  "\t",
                                            "\x0e", "\x0f", "\x0b", "\x0c"};
    static const char* const kEscapes[] = {
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1b"
        "D",
        "\x1b"
        "E",
        "\x1bM",
        "\x1bH",
        "\x1b(0",
        "\x1b(B",
        "\x1b)0",
        "\x1b)B"};
    static const char* const kModes[] = {"?7h",    "?7l",    "?25h",   "?25l",   "?1h",
                                         "?1l",    "?1047h", "?1047l", "?1049h", "?1049l",
                                         "?2004h", "?1000h", "4h",     "4l"};
    static const char kMoves[] = "ABCDEFGIZ@PXLMSTd`e a";
    switch (pick(21)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        // No double-width character in insert mode: this libvterm makes
        // room for one cell only, and what it leaves in the other shows.
        const std::string text = kText[pick(std::size(kText))];
        return insert_ && text == "\xE4\xB8\xAD" ? "x" : text;
      }
      case 4: {
        std::string line;
        const uint32_t n = pick(120);
        for (uint32_t i = 0; i < n; ++i) line += static_cast<char>('a' + pick(26));
        return line;
      }
      case 5:
      case 6:
        return kControls[pick(std::size(kControls))];
      case 7: {
        const std::string escape = kEscapes[pick(std::size(kEscapes))];
        if (escape ==
            "\x1b"
            "7")
          saved_ = true;
        return escape != "\x1b"
                         "8" ||
                       saved_
                   ? escape
                   : "\x1b"
                     "7";
      }
      case 8: {
        // The alternate screen is left only when it is shown: this libvterm
        // takes the colours of its saved cursor into cells already drawn on
        // leaving a screen it is not showing.
        std::string mode = kModes[pick(std::size(kModes))];
        if (mode == "?1047h" || mode == "?1049h") alternate_ = true;
        if (mode == "4h" || mode == "4l") insert_ = mode == "4h";
        if (mode == "?1047l" || mode == "?1049l") {
          if (!alternate_) mode.back() = 'h';
          alternate_ = mode.back() == 'h';
        }
        return csi(mode);
      }
      case 9:
      case 10:
        return rendition();
      case 11:
      case 12: {
        char final = kMoves[pick(sizeof kMoves - 1)];
        if (final == ' ') final = 'A';
        return csi((pick(3) ? number(pick(2) ? 5 : 90) : "") + final);
      }
      case 13:
        return csi(number(26) + ";" + number(85) + (pick(2) ? "H" : "f"));
      case 14:
        return csi(std::string(1, "012"[pick(3)]) + (pick(2) ? "J" : "K"));
      case 15: {
        if (!pick(4)) return csi("r");
        const uint32_t top = 1 + pick(23), bottom = top + 1 + pick(kRows - top);
        return csi(std::to_string(top) + ";" + std::to_string(bottom) + "r");
      }
      case 16:
        // A restore only after a save: this libvterm restores black on
        // black when nothing was saved.
        if (pick(2) || !saved_) {
          saved_ = true;
          return csi("s");
        }
        return csi("u");
      case 17:
        return csi(pick(2) ? "0g" : "3g");
      case 18: {
        // A reset on the main screen: this libvterm's main screen comes back
        // from a reset made on the alternate one with black for its
        // default colours.
        if (pick(8)) return "\x1b]0;title\x07";
        const bool leave = alternate_;
        alternate_ = false;
        insert_ = false;
        return (leave ? "\x1b[?1049l"s : ""s) +
               "\x1b"
               "c";
      }
      default:
        // REP right after a character: this libvterm loops for ever on a
        // REP with nothing printed since a reset.
        return pick(2) ? csi("H")
                       : std::string(pick(2) ? "q" : "\xE2\x94\x80") + csi(number(90) + "b");
    }
  }

  std::mt19937 random_;
  bool alternate_ = false;
  bool saved_ = false;
  bool insert_ = false;
};

TEST(VtOracle, RandomStreamsDrawAsLibvtermDrawsThem) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const std::string stream = Stream(seed).make(400);
    const std::string found = compareOnTheWay(stream, 512);
    EXPECT_EQ(found, "") << "seed " << seed;
    if (!found.empty()) break;  // one stream's story is enough to read
  }
}

// The recordings: what the programs sent to an 80 x 24 terminal of the Vt
// set's type.
TEST(VtOracle, RecordedSessionsDrawAsLibvtermDrawsThem) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ORVANE_SOURCE_DIR) / "tests/vt_oracle/recordings";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".bytes") files.push_back(entry.path());
  ASSERT_GE(files.size(), 5u) << folder;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(compareOnTheWay(bytes, 256), "") << file.filename();
  }
}

}  // namespace
