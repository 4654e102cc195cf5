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


if __name__ == "__main__":
    unittest.main()
