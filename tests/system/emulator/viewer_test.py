#!/usr/bin/env python3
"""System tests of orvane-ansi: the real binary on real art, on the small
sample beside this script, on generated input, and on its error paths.

Usage: viewer_test.py ORVANE_ANSI ART_DIR [unittest argument...]
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

VIEWER = ""
ART_DIR = ""
HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample.ans")


def run(*args, stdin=b""):
    return subprocess.run([VIEWER, *args], input=stdin, capture_output=True, timeout=20)


def cells(*args, stdin=b""):
    """The --cells output as rows of (character, attribute) pairs."""
    result = run("--cells", *args, stdin=stdin)
    assert result.returncode == 0, result.stderr.decode()
    rows = []
    for line in result.stdout.decode("ascii").splitlines():
        pairs = line.split(" ")
        assert len(pairs) == 80, line
        rows.append([(int(p[0:2], 16), int(p[3:5], 16)) for p in pairs])
    return rows


def row_text(row):
    return bytes(ch for ch, _ in row).decode("cp437")


class ArtFile(unittest.TestCase):
    def setUp(self):
        self.path = os.path.join(ART_DIR, "43-nslv1.ans")
        if not os.path.isfile(self.path):
            self.skipTest(f"no art folder at {ART_DIR} (a fresh clone has none)")

    # The file has no line ends: its rows rely on the wrap right after
    # column 80, and on cursor-forward moves and colours.
    def test_known_cells(self):
        rows = cells(self.path)
        expected = {
            (1, 76): (0xDC, 0x07),
            (1, 77): (0xDB, 0x07),
            (1, 78): (ord("4"), 0x70),  # ESC [ 47 ; 30 m: black on light grey
            (1, 79): (ord("3"), 0x70),
            (1, 80): (0xB2, 0x07),      # ESC [ 40 ; 37 m
            (2, 74): (0xDC, 0x07),      # ESC [ 73 C from column 1 of row 2
            (2, 80): (0xB2, 0x07),
            (3, 1): (0xB0, 0x07),       # wrapped at once after column 80
            (3, 7): (0xDC, 0x08),       # ESC [ 1 ; 30 m: dark grey
        }
        for (row, col), cell in expected.items():
            self.assertEqual(rows[row - 1][col - 1], cell, f"row {row}, column {col}")

    def test_terminal_output_is_utf8_with_colours(self):
        result = run(self.path)
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode("utf-8")
        self.assertIn("\x1b[0;30;47m43", text)
        self.assertIn("▄█", text)
        self.assertEqual(len(text.splitlines()), len(cells(self.path)))


class Sample(unittest.TestCase):
    """sample.ans: colours, a tab, a cursor position, a saved cursor, a
    cursor report and a tune (neither shows), then a SAUCE trailer with a
    comment block after the end-of-file byte."""

    def test_cells(self):
        rows = cells(SAMPLE)
        self.assertEqual(len(rows), 4, "trailing blank rows and the SAUCE trailer are not shown")
        self.assertEqual(rows[0][0:3], [(0x41, 0x0C), (0x42, 0x0C), (0x20, 0x07)])
        self.assertEqual(rows[1][7], (ord("T"), 0x07))
        self.assertEqual(row_text(rows[2]), " " * 80)
        self.assertEqual(rows[3][9], (ord("X"), 0x16))
        self.assertEqual(rows[3][10], (0x20, 0x07))
        self.assertEqual(rows[3][11], (0xDB, 0x16))
        self.assertEqual(row_text(rows[3]).rstrip(), " " * 9 + "X █")

    def test_terminal_text(self):
        lines = run(SAMPLE).stdout.decode("utf-8").split("\n")
        self.assertEqual(lines[0], "\x1b[0;91;40mAB\x1b[0m")
        self.assertEqual(lines[1], "\x1b[0;37;40m       T\x1b[0m")
        self.assertEqual(lines[2], "")
        self.assertEqual(lines[3], "\x1b[0;37;40m         \x1b[0;33;44mX\x1b[0;37;40m \x1b[0;33;44m█\x1b[0m")
        self.assertEqual(lines[4:], [""])

    def test_standard_input(self):
        with open(SAMPLE, "rb") as f:
            data = f.read()
        self.assertEqual(cells(stdin=data), cells(SAMPLE))
        self.assertEqual(cells("-", stdin=data), cells(SAMPLE))


class Height(unittest.TestCase):
    LINES = b"".join(b"line %d\r\n" % n for n in range(1, 31))

    def test_page_grows_with_the_art(self):
        rows = cells(stdin=self.LINES)
        self.assertEqual(len(rows), 30)
        self.assertEqual(row_text(rows[0]).rstrip(), "line 1")
        self.assertEqual(row_text(rows[29]).rstrip(), "line 30")

    def test_fixed_rows_scroll_as_on_the_terminal(self):
        rows = cells("--rows", "25", stdin=self.LINES)
        self.assertEqual(len(rows), 25)
        self.assertEqual(row_text(rows[0]).rstrip(), "line 7")
        self.assertEqual(row_text(rows[23]).rstrip(), "line 30")
        self.assertEqual(row_text(rows[24]).rstrip(), "")
        self.assertEqual(len(cells("--rows=3", stdin=b"")), 3)

    def test_art_taller_than_the_page_scrolls(self):
        tall = b"".join(b"line %d\r\n" % n for n in range(1, 1006))
        rows = cells(stdin=tall)
        self.assertEqual(len(rows), 999)
        self.assertEqual(row_text(rows[0]).rstrip(), "line 7")
        self.assertEqual(row_text(rows[998]).rstrip(), "line 1005")

    def test_rows_lost_off_the_top_are_reported(self):
        # The page that grows with the art says so when the art outgrew it;
        # a page of --rows N scrolls as asked, and art that fits loses nothing.
        tall = b"".join(b"line %d\r\n" % n for n in range(1, 1006))
        result = run(stdin=tall)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(),
                         "orvane-ansi: the art is taller than 1000 rows: its first 6 rows "
                         "scrolled off the page and are not shown\n")
        for args, data in [((), self.LINES), ((), b"line\r\n" * 999),
                           (("--rows", "25"), tall), (("--rows=25", "--cells"), self.LINES)]:
            with self.subTest(args=args, size=len(data)):
                result = run(*args, stdin=data)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")

    def test_any_bytes_are_art(self):
        noise = bytes(range(256)) * 64 + b"\x1b[" + b"9" * 50 + b"\x1b[MF" + b"A" * 10000
        result = run(stdin=noise)
        self.assertEqual(result.returncode, 0, result.stderr.decode())


def sauce_record(comment_lines=0):
    record = bytearray(b"SAUCE00" + b"r" * 121)
    record[104] = comment_lines
    return bytes(record)


class EndOfFile(unittest.TestCase):
    """Drawing stops at the first end-of-file byte 26, as DOS TYPE does,
    with or without a SAUCE record after it."""

    CASES = [
        ("without a record", b"AB\x1a", "AB"),
        ("text after it", b"AB\x1aCD\r\nEF", "AB"),
        ("a record after it", b"AB\x1a" + sauce_record(), "AB"),
        ("two before a record", b"AB\x1a\x1a" + sauce_record(), "AB"),
        ("a record without one", b"AB" + sauce_record(), "AB"),
        ("comments and a record", b"AB\x1aCOMNT" + b"c" * 64 + sauce_record(1), "AB"),
    ]

    def test_cases(self):
        for name, data, first_row in self.CASES:
            with self.subTest(name):
                rows = cells(stdin=data)
                self.assertEqual(len(rows), 1)
                self.assertEqual(row_text(rows[0]).rstrip(), first_row)

    def test_art_files_end_at_their_first_end_of_file_byte(self):
        if not os.path.isdir(ART_DIR):
            self.skipTest(f"no art folder at {ART_DIR} (a fresh clone has none)")
        checked = 0
        for name in sorted(os.listdir(ART_DIR)):
            if not name.lower().endswith(".ans"):
                continue
            path = os.path.join(ART_DIR, name)
            with open(path, "rb") as f:
                data = f.read()
            end = data.find(b"\x1a")
            if end < 0:
                continue
            with self.subTest(name):
                self.assertEqual(cells(path), cells(stdin=data[:end]))
            checked += 1
        self.assertGreater(checked, 0, "no art file has an end-of-file byte")

    def test_a_pipe_left_open_after_the_end(self):
        # More than any trailer's length follows the 26, and the writer never
        # closes: the viewer has seen all it will draw and ends.
        viewer = subprocess.Popen([VIEWER, "--cells"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            viewer.stdin.write(b"AB\x1a" + b"y" * 20000)
            viewer.stdin.flush()
            self.assertEqual(viewer.wait(timeout=20), 0)  # one short row: no full pipe
            out = viewer.stdout.read()
        finally:
            viewer.kill()
            viewer.wait()
            for stream in (viewer.stdin, viewer.stdout, viewer.stderr):
                stream.close()
        self.assertTrue(out.startswith(b"41:07 42:07 20:07"), out[:40])


class Capture(unittest.TestCase):
    """--capture draws a session's bytes whole, as the terminal drew them:
    an end-of-file byte shows as its glyph and a SAUCE record as text."""

    def test_end_of_file_bytes_and_records_are_drawn(self):
        # The cell holds the code 26 (row_text keeps it as \x1a); it shows as →.
        record = sauce_record()
        for name, data, first_row in [
                ("text after it", b"AB\x1aCD", "AB\x1aCD" + " " * 75),
                ("a record after it", b"AB\x1a" + record, "AB\x1aSAUCE00" + "r" * 70),
                ("a record without one", b"AB" + record, "ABSAUCE00" + "r" * 71)]:
            with self.subTest(name):
                rows = cells("--capture", stdin=data)
                self.assertEqual(row_text(rows[0]), first_row)
        self.assertTrue(run("--capture", stdin=b"AB\x1aCD").stdout.decode().startswith(
            "\x1b[0;37;40mAB\u2192CD"))

    def test_a_session_with_an_art_file_in_it(self):
        # A BBS sends an art file with its trailer, then goes on with its menu.
        with open(SAMPLE, "rb") as f:
            art = f.read()
        session = b"\x1b[2J" + art + b"\x1b[0m\r\nMain menu: \x1b[1;33m(G)\x1b[0moodbye\r\n"
        whole = [row_text(r).rstrip() for r in cells("--capture", stdin=session)]
        self.assertTrue(any("SAUCE00" in row for row in whole), whole)
        self.assertTrue(any(row.startswith("Main menu: (G)oodbye") for row in whole), whole)
        art_only = [row_text(r).rstrip() for r in cells(stdin=session)]
        self.assertFalse(any("Main menu" in row for row in art_only), art_only)

    def test_on_the_terminals_screen(self):
        session = b"".join(b"line %d\r\n" % n for n in range(1, 40)) + b"\x1a" + sauce_record()
        result = run("--capture", "--rows", "25", "--cells", stdin=session)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, b"")
        rows = [row_text([(int(p[0:2], 16), 0) for p in line.split(" ")]).rstrip()
                for line in result.stdout.decode("ascii").splitlines()]
        self.assertEqual(len(rows), 25)
        self.assertEqual(rows[0], "line 17")
        self.assertEqual(rows[23], "\x1aSAUCE00" + "r" * 72)
        self.assertEqual(rows[24], "r" * 25 + "\x00" + "r" * 23)  # no comment lines


# The sequences the emulator acts on: ESC [, digits and ';', and one of these
# finals (M opens a tune); a parameter is read while it is below 199.
KNOWN_FINALS = b"HfABCDsuJKmnM"
SEQUENCE = re.compile(rb"\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"
                      rb"|\x1b\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]"
                      rb"|\x1b[\x20-\x2f]*[\x30-\x7e]")


def acted_on(sequence):
    if not sequence.startswith(b"\x1b[") or sequence[-1] not in KNOWN_FINALS:
        return False
    value = 0
    for byte in sequence[2:-1]:
        if byte == ord(";"):
            value = 0
        elif ord("0") <= byte <= ord("9") and value < 199:
            value = value * 10 + byte - ord("0")
        else:
            return False
    return True


def ignored_sequences(data):
    """The sequences of data that quiet mode drops, as (start, end) pairs."""
    return [(m.start(), m.end()) for m in SEQUENCE.finditer(data) if not acted_on(m.group())]


class QuietMode(unittest.TestCase):
    """--ansi quiet drops what the emulator does not act on and draws the
    rest exactly as the faithful mode does."""

    def test_a_shell_prompt(self):
        prompt = (b"\x1b]0;user@host: ~\x07\x1b[?2004h\x1b[1;32muser@host\x1b[0m:~$ ls\r\n"
                  b"\x1b[?2004l\r\x1b[?25lfile\x1b[?25h\x1b(B\x1b[m\r\n")
        faithful = [row_text(r).rstrip() for r in cells(stdin=prompt)]
        self.assertEqual(faithful[0], "]0;user@host: ~?2004huser@host:~$ ls")
        quiet = cells("--ansi", "quiet", stdin=prompt)
        self.assertEqual([row_text(r).rstrip() for r in quiet], ["user@host:~$ ls", "file"])
        self.assertEqual(quiet[0][0], (ord("u"), 0x0A))
        self.assertEqual(cells("--ansi=faithful", stdin=prompt), cells(stdin=prompt))

    def test_art_files_in_both_modes(self):
        if not os.path.isdir(ART_DIR):
            self.skipTest(f"no art folder at {ART_DIR} (a fresh clone has none)")
        using_ignored = []
        for name in sorted(os.listdir(ART_DIR)):
            if not name.lower().endswith(".ans"):
                continue
            with open(os.path.join(ART_DIR, name), "rb") as f:
                data = f.read()
            end = data.find(b"\x1a")
            data = data[:end] if end >= 0 else data
            spans = ignored_sequences(data)
            without = data
            for start, stop in reversed(spans):
                without = without[:start] + without[stop:]
            with self.subTest(name):
                quiet = cells("--ansi", "quiet", stdin=data)
                # Quiet mode draws the file as faithful mode draws it without
                # the sequences the emulator does not act on.
                self.assertEqual(quiet, cells(stdin=without))
                if spans:
                    using_ignored.append("%s (%s)" % (name, b" ".join(
                        sorted({data[a + 1:b] for a, b in spans})).decode("latin-1")))
                    self.assertNotEqual(quiet, cells(stdin=data))
                else:
                    self.assertEqual(quiet, cells(stdin=data))
        print("\nart using sequences the emulator ignores: " +
              (", ".join(using_ignored) or "none"), file=sys.stderr)


class Errors(unittest.TestCase):
    def expect_failure(self, result, *words):
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")
        message = result.stderr.decode()
        self.assertTrue(message.startswith("orvane-ansi: "), message)
        for word in words:
            self.assertIn(word, message)

    def test_missing_file(self):
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "nothing.ans")
            self.expect_failure(run(missing), missing, "No such file")

    def test_unreadable_file(self):
        with tempfile.TemporaryDirectory() as folder:
            self.expect_failure(run(folder), folder)

    def expect_usage_error(self, result, *words):
        """A wrong command line: status 2, one line on what is wrong, one hint."""
        self.expect_failure(result, *words)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(len(result.stderr.decode().splitlines()), 2, result.stderr)

    def test_unknown_option(self):
        self.expect_usage_error(run("--colour", SAMPLE), "--colour", "--help")

    def test_bad_mode(self):
        self.expect_usage_error(run("--ansi", "loud", SAMPLE), "--ansi", "quiet")

    def test_bad_rows(self):
        for value in ("0", "1001", "ten", "25x"):
            self.expect_usage_error(run("--rows", value, SAMPLE), "--rows")
        self.expect_usage_error(run("--rows"), "--rows")

    def test_two_files(self):
        self.expect_usage_error(run(SAMPLE, SAMPLE), "one file")

    def test_help_and_version_without_a_terminal(self):
        # run() gives no terminal: standard input is a pipe, output captured.
        for words, wanted in [(["--help"], b"Usage: orvane-ansi"), (["-h", "--bogus"], b"Usage"),
                              (["--version"], b"orvane-ansi (Orvane 0.95 Beta)\n"),
                              (["-V"], b"orvane-ansi (Orvane 0.95 Beta)\n")]:
            result = run(*words)
            self.assertEqual(result.returncode, 0, words)
            self.assertTrue(result.stdout.startswith(wanted), words)
            self.assertEqual(result.stderr, b"")


if __name__ == "__main__":
    VIEWER, ART_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
