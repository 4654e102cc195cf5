/* The screen that a program's drawing leaves on an 80 x 25 terminal:
 * libvterm is fed the files given (one after another) and its cells are
 * printed as 25 lines of UTF-8, colours as 256-colour SGR sequences (the
 * form tmux capture-pane -e prints), so the floor race can compare the
 * drawn screen with orvane-ansi's.
 *
 *   bench_floor_screen DRAWN_FILE... */
#include <stdint.h>
#include <stdio.h>
#include <vterm.h>

enum { kRows = 25, kColumns = 80 };

static int colourIndex(const VTermColor* colour, int fallback) {
  if (VTERM_COLOR_IS_DEFAULT_FG(colour) || VTERM_COLOR_IS_DEFAULT_BG(colour)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(colour)) return colour->indexed.idx;
  return fallback;
}

static void putUtf8(uint32_t c) {
  if (c < 0x80) {
    putchar((int)c);
  } else if (c < 0x800) {
    putchar((int)(0xC0 | c >> 6));
    putchar((int)(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    putchar((int)(0xE0 | c >> 12));
    putchar((int)(0x80 | (c >> 6 & 0x3F)));
    putchar((int)(0x80 | (c & 0x3F)));
  } else {
    putchar((int)(0xF0 | c >> 18));
    putchar((int)(0x80 | (c >> 12 & 0x3F)));
    putchar((int)(0x80 | (c >> 6 & 0x3F)));
    putchar((int)(0x80 | (c & 0x3F)));
  }
}

int main(int argc, char** argv) {
  VTerm* vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  static char buffer[1 << 16];
  for (int i = 1; i < argc; ++i) {
    FILE* f = fopen(argv[i], "rb");
    if (!f) {
      perror(argv[i]);
      return 2;
    }
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) vterm_input_write(vt, buffer, n);
    fclose(f);
  }
  for (int row = 0; row < kRows; ++row) {
    int fg = -1, bg = -1;
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, (VTermPos){row, column}, &cell);
      const int cellFg = colourIndex(&cell.fg, 7), cellBg = colourIndex(&cell.bg, 0);
      if (cellFg != fg || cellBg != bg) {
        printf("\x1b[38;5;%d;48;5;%dm", cellFg, cellBg);
        fg = cellFg;
        bg = cellBg;
      }
      putUtf8(cell.chars[0] ? cell.chars[0] : ' ');
    }
    printf("\x1b[0m\n");
  }
  vterm_free(vt);
  return 0;
}
