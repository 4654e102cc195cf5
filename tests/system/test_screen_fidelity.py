"""What the real orvane shows in tmux for bytes from the line, against a
reference: the same bytes from a pty, and orvane-ansi --rows 25."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import TelnetBbs  # noqa: E402
from orvane_session import Session  # noqa: E402
from screen_cells import art_files, art_stream, cells, differences  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
VIEWER = os.environ.get("ORVANE_ANSI_BIN", "")
ART_DIR = os.environ.get("ORVANE_ART_DIR", "")
OPENING = b"\r\rATE1\r\rate1\r\r"
END = b"\r\nend of the bytes"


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
        s.wait_for("Press Any Key")
        s.keys("x")
        return s

    def pty_terminal(self):
        s = self.session()
        s.expect_bytes(OPENING)
        s.wait_for("Echo ON")
        return s

    def test_every_byte_value_from_a_telnet_call_is_drawn_as_from_a_pty(self):
        data = every_byte_value()
        s = self.pty_terminal()
        s.send(data)
        from_pty = cells(s.wait_for("end of the bytes", escapes=True))

        folder = tempfile.mkdtemp(prefix="orvane-bbs-")
        bbs = TelnetBbs(folder)
        self.addCleanup(bbs.close)
        m = self.session(com1="modem")
        m.wait_for("OK")
        m.type("ATDT 127.0.0.1:%d" % bbs.port)
        m.keys("Enter")
        m.wait_for("Welcome to the Test BBS")
        bbs.send(data)  # 255 goes as IAC IAC
        from_call = cells(m.wait_for("end of the bytes", escapes=True))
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
        try:
            s.wait_for(lambda shown: cells(shown)[1:] == expected[1:], timeout=30,
                       escapes=True)
        except AssertionError:
            shown = cells(s.screen(escapes=True))
            self.fail("\n".join(differences(shown, expected)))


if __name__ == "__main__":
    unittest.main()
