// A child program's output on the console: plain teletype text. Escape
// sequences are dropped; UTF-8 is shown as its CP437 glyphs where it has one.
#include "host/speaker.h"
#include "runtime/console.h"
#include "runtime/console_state.h"

namespace Console {
namespace {
enum class Tty { Text, Esc, Csi, Osc, OscEsc, Utf8 };
// The parser's state outlives a call, because a piece of output may end inside an escape sequence
// or a character.
Tty state = Tty::Text;
char32_t codepoint = 0;
int utf8Left = 0;

void show(uint8_t byte) {
  switch (byte) {
    case 13:
      carriageReturn();
      break;
    case 10:
      lineFeed();
      break;
    case 8:
      backspace();
      break;
    case 9:
      tab();
      break;
    case 7:
      Speaker::beep();
      break;
    case 0:
      break;
    default:
      // Other control codes and 127 draw nothing.
      if (byte >= 32 && byte != 127) writeByte(byte);
  }
}
}  // namespace

void teletype(const Text& bytes) {
  for (unsigned char b : bytes) {
    switch (state) {
      case Tty::Text:
        if (b == 27) {
          state = Tty::Esc;
        } else if (b >= 0xC2 && b <= 0xF4) {
          state = Tty::Utf8;
          // 0xC3 has one byte to follow and contributes 3; after 0xA9 the value is (3 << 6) | 0x29
          // = 0xE9.
          utf8Left = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
          codepoint = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
        } else if (b < 0x80) {
          show(b);
        }
        break;
      case Tty::Utf8:
        if ((b & 0xC0) != 0x80) {
          state = Tty::Text;
          show('?');
          break;
        }
        codepoint = (codepoint << 6) | (b & 0x3F);
        if (--utf8Left == 0) {
          state = Tty::Text;
          int glyph = unicodeToCp437(codepoint);
          // `writeByte` draws the glyph as it is; `show` would treat glyph 13 as a carriage
          // return.
          writeByte(glyph > 0 ? static_cast<uint8_t>(glyph) : '?');
        }
        break;
      case Tty::Esc:
        // Any other byte after ESC completes a two-byte sequence, and both are dropped.
        state = b == '[' ? Tty::Csi : b == ']' ? Tty::Osc : Tty::Text;
        break;
      case Tty::Csi:
        // Digits and semicolons lie below 0x40, so parameters are passed over and the first letter
        // ends the sequence.
        if (b >= 0x40 && b <= 0x7E) state = Tty::Text;
        break;
      case Tty::Osc:
        if (b == 7)
          state = Tty::Text;
        else if (b == 27)
          state = Tty::OscEsc;
        break;
      case Tty::OscEsc:
        state = Tty::Text;
        break;
    }
  }
}

}  // namespace Console
