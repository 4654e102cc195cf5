"""What the real orvane shows in tmux for bytes from the line, against a
reference: the same bytes from a pty, and orvane-ansi --rows 25."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import TelnetBbs  # noqa: E402
from orvane_session import Session  # noqa: E402
from screen_cells import art_files, art_stream, cells, differences  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
VIEWER = os.environ.get("ORVANE_ANSI_BIN", "")
ART_DIR = os.environ.get("ORVANE_ART_DIR", "")
END = b"\r\nend of the bytes"


def coloured_screen(s):
    """The screen with colours and with trailing blanks, which may have a
    background."""
    return s.tmux("capture-pane", "-p", "-e", "-N", "-t", "t")


def wait_for_cells(s, test, timeout=10.0):
    """Waits until test(cells of the screen) holds; returns the cells."""
    end = time.time() + timeout
    while True:
        shown = cells(coloured_screen(s))
        if test(shown) or time.time() > end:
            return shown
        time.sleep(0.02)


def every_byte_value():
    """All 256 values, with 255 alone, before 0 and doubled, on a cleared
    screen."""
    data = b"\x1b[2J\x1b[2;1H"
    for first in range(0, 256, 32):
        data += bytes(range(first, first + 32)) + b"\x1b[0m\r\n"
    data += b"A\xffB C\xff\x00D E\xff\xffF G\xff"
    return data + END


class ScreenFidelity(unittest.TestCase):
    def session(self, **kwargs):
        s = Session(ORVANE, **kwargs)
        self.addCleanup(s.close)
        return s

    def pty_terminal(self):
        return self.session().to_terminal()

    def test_every_byte_value_from_a_telnet_call_is_drawn_as_from_a_pty(self):
        data = every_byte_value()
        s = self.pty_terminal()
        s.send(data)
        s.wait_for("end of the bytes")
        from_pty = cells(coloured_screen(s))

        folder = tempfile.mkdtemp(prefix="orvane-bbs-")
        self.addCleanup(shutil.rmtree, folder, True)
        bbs = TelnetBbs(folder)
        self.addCleanup(bbs.close)
        m = self.session(com1="modem")
        m.dial(bbs.port)
        m.wait_for("Welcome to the Test BBS")
        bbs.send(data)  # 255 goes as IAC IAC
        m.wait_for("end of the bytes")
        from_call = cells(coloured_screen(m))
        # Row 1 is the status line.
        self.assertEqual(differences(from_call, from_pty), [])

    def test_a_stream_of_art_is_drawn_as_orvane_ansi_draws_it(self):
        if not art_files(ART_DIR):
            self.skipTest("no ANSI art folder at %r" % ART_DIR)
        data = art_stream(ART_DIR, 1 << 20)
        with tempfile.NamedTemporaryFile(suffix=".ans") as f:
            f.write(data)
            f.flush()
            drawn = subprocess.run([VIEWER, "--rows", "25", f.name], capture_output=True,
                                   check=True).stdout
        expected = cells(drawn.decode("utf-8", "replace"))
        s = self.pty_terminal()
        s.send(data)
        shown = wait_for_cells(s, lambda shown: shown[1:] == expected[1:], timeout=30)
        self.assertEqual(differences(shown, expected), [])

    def test_a_few_cells_drawn_past_curses_look_as_curses_draws_them_and_stay_known(self):
        places = [(b"5;10", b"1;33;44", "X"), (b"7;20", b"5;31;42", "Q"), (b"9;79", b"0;36", "Z")]

        def cell(place, look, ch):
            return b"\x1b[" + place + b"H\x1b[" + look + b"m" + ch.encode() + b"\x1b[0m"

        def page(session):
            return session.tmux("capture-pane", "-p", "-e", "-N", "-t", "t").split("\n")[1:25]

        # A cell or two at a time: drawn straight to the terminal between a
        # cursor save and restore.
        a = self.session(record=True)
        a.to_terminal()
        a.send(b"\x1b[2J" + END)
        a.wait_for("end of the bytes")
        for place, look, ch in places:
            a.send(cell(place, look, ch))
            row = int(place.split(b";")[0])
            a.wait_for(lambda shown, row=row, ch=ch: ch in shown.split("\n")[row - 1])
        self.assertIn(b"\x1b7", a.output())

        # The same screen from a terminal whose entry cannot save the
        # cursor, which curses alone draws.
        folder = tempfile.mkdtemp(prefix="orvane-terminfo-")
        self.addCleanup(shutil.rmtree, folder, True)
        source = os.path.join(folder, "entry")
        with open(source, "w") as f:
            f.write("orvane-nosave|tmux without a cursor save,\n\tsc@, rc@, use=tmux-256color,\n")
        subprocess.run(["tic", "-x", "-o", folder, source], check=True, capture_output=True)
        b = self.session(term="orvane-nosave", env={"TERMINFO": folder})
        b.to_terminal()
        b.send(b"\x1b[2J" + END + b"".join(cell(*p) for p in places))
        b.wait_for(lambda shown: "Z" in shown.split("\n")[8])
        self.assertEqual(page(a), page(b))

        # Curses knows those cells. A cell curses drew, then one drawn past
        # it in its place, then the first again among many changes (which
        # curses draws): the first is what the screen shows.
        many = b"\x1b[20;1H" + b"-" * 60
        a.send(b"\x1b[14;40HA" + many)
        a.wait_for(lambda shown: "A" in shown.split("\n")[13])
        a.send(b"\x1b[14;40HW")
        a.wait_for(lambda shown: "W" in shown.split("\n")[13])
        a.send(b"\x1b[14;40HA" + many.replace(b"-", b"="))
        rows = a.wait_for(lambda shown: "=" * 60 in shown).split("\n")
        self.assertEqual(rows[13].strip(), "A")


if __name__ == "__main__":
    unittest.main()
