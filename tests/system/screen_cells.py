"""Screens as cells, for comparing what tmux shows with what orvane-ansi
draws, and a stream of the shared ANSI art as a BBS would send it."""
import os
import re

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def art_piece(data):
    """The art as drawn: up to the first end-of-file byte 26 (which also
    hides a SAUCE record after it), or without a SAUCE record where no 26
    comes before it."""
    cut = data.find(b"\x1a")
    if cut >= 0:
        return data[:cut]
    at = data.rfind(b"SAUCE00")
    if at >= 0 and len(data) - at == 128:
        data = data[:at]
        comment = data.rfind(b"COMNT")
        if comment >= 0 and comment > len(data) - 64 * 256 - 5:
            data = data[:comment]
    return data


def art_files(folder):
    if not os.path.isdir(folder):
        return []
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder))
            if name.lower().endswith((".ans", ".asc"))]


def art_stream(folder, size):
    """The art pieces one after another, each ended by a line end, repeated
    until there are at least `size` bytes (whole pieces only)."""
    pieces = []
    for path in art_files(folder):
        with open(path, "rb") as f:
            pieces.append(art_piece(f.read()) + b"\r\n")
    if not pieces:
        return b""
    out = []
    total = 0
    while total < size:
        for piece in pieces:
            out.append(piece)
            total += len(piece)
            if total >= size:
                break
    return b"".join(out)


def cells(text, rows=25):
    """The screen as rows of (character, foreground, background) cells, from
    text with colour sequences (as tmux capture-pane -e and orvane-ansi print
    them); default colours as light grey on black; trailing blanks on black
    dropped."""
    fg, bg = 7, 0
    screen = []
    for line in text.split("\n")[:rows]:
        row = []
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                i = 0
                while i < len(codes):
                    code = codes[i]
                    if code == 0:
                        fg, bg = 7, 0
                    elif 30 <= code <= 37:
                        fg = code - 30
                    elif code == 39:
                        fg = 7
                    elif 40 <= code <= 47:
                        bg = code - 40
                    elif code == 49:
                        bg = 0
                    elif 90 <= code <= 97:
                        fg = code - 90 + 8
                    elif 100 <= code <= 107:
                        bg = code - 100 + 8
                    elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if code == 38:
                            fg = codes[i + 2]
                        else:
                            bg = codes[i + 2]
                        i += 2
                    i += 1
                at = m.end()
                continue
            row.append((line[at], fg, bg))
            at += 1
        while row and row[-1][0] == " " and row[-1][2] == 0:
            row.pop()
        screen.append(row)
    while len(screen) < rows:
        screen.append([])
    return screen


def differences(shown, expected, first_row=1):
    """Lines describing the rows (counted from 1) that differ."""
    out = []
    for i in range(first_row, max(len(shown), len(expected))):
        a = shown[i] if i < len(shown) else []
        b = expected[i] if i < len(expected) else []
        if a != b:
            out.append("row %d:\n  shown    %r\n  expected %r" % (
                i + 1, "".join(c[0] for c in a), "".join(c[0] for c in b)))
    return out
