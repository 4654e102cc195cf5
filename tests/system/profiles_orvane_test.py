"""The profiles in the real orvane, in tmux: the keys of each profile as the
raw bytes a pty on COM1 receives, and the vt profile against a real telnet
server's shell through the built-in modem (bash's history, vi, the window
the host is told, F2 leaving nothing on the line)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_telnetd  # noqa: E402
from orvane_session import OPENING, Session, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")

# tmux key, then what dos, bbs and vt send for it.
KEYS = [
    ("Up", b"\0H", b"\x1b[A", b"\x1b[A"),
    ("Down", b"\0P", b"\x1b[B", b"\x1b[B"),
    ("Right", b"\0M", b"\x1b[C", b"\x1b[C"),
    ("Left", b"\0K", b"\x1b[D", b"\x1b[D"),
    ("Home", b"\0G", b"\x1b[H", b"\x1b[H"),
    ("End", b"\0O", b"\x1b[K", b"\x1b[F"),
    ("PPage", b"\0I", b"\x1b[V", b"\x1b[5~"),
    ("NPage", b"\0Q", b"\x1b[U", b"\x1b[6~"),
    ("IC", b"\0R", b"\x1b[@", b"\x1b[2~"),
    ("DC", b"\0S", b"\x7f", b"\x1b[3~"),
    ("BSpace", b"\x08", b"\x08", b"\x7f"),
    ("F9", b"\0C", b"\0C", b"\x1b[20~"),
    ("F12", b"\0\x86", b"\0\x86", b"\x1b[24~"),
    ("M-a", b"\0\x1e", b"\0\x1e", b"\x1ba"),
    ("C-Left", b"\0s", b"\0s", b"\x1b[1;5D"),
    ("S-Up", b"\0H", b"\x1b[A", b"\x1b[1;2A"),
    ("C-M-Up", b"\0\x98", b"\0\x98", b"\x1b[1;7A"),
    ("M-A", b"\0\x1e", b"\0\x1e", b"\x1bA"),
    ("F2", b"\xfd", b"", b""),
]


class ProfileKeys(unittest.TestCase):
    def check_keys(self, profile, column):
        s = Session(ORVANE, args=["--profile", profile])
        self.addCleanup(s.close)
        if profile == "dos":
            s.to_terminal()
        else:
            s.wait_for("Press Any Key")
            s.keys("x")
            s.wait_for("|%s|" % profile.upper())
        for key in KEYS:
            s.pump(0.05)
            s.received = b""
            s.keys(key[0])
            if key[0] == "F2":
                s.wait_for("Orvane Help")
                s.keys("Enter")
                s.wait_for(lambda screen: "Orvane Help" not in screen, what="the terminal")
            s.type(".")
            s.expect_bytes(b".")
            self.assertEqual(s.received, key[column] + b".", "%s in %s" % (key[0], profile))
        # Nothing of the modem's went to a line without one.
        if profile != "dos":
            self.assertNotIn(b"ATE1", s.received)

    def test_dos_keys(self):
        self.check_keys("dos", 1)

    def test_bbs_keys(self):
        self.check_keys("bbs", 2)

    def test_vt_keys(self):
        self.check_keys("vt", 3)

    def test_modem_sends_the_modem_strings_to_a_device_in_vt(self):
        s = Session(ORVANE, args=["--profile", "vt", "--modem"])
        self.addCleanup(s.close)
        s.wait_for("Press Any Key")
        s.keys("x")
        s.expect_bytes(OPENING)
        # In vt the label is Orvane's own echo, off until F4.
        self.assertIn(" Echo OFF| com1", status_row(s.wait_for("|VT|")))


@unittest.skipUnless(real_telnetd.available(), real_telnetd.SKIP_REASON)
class VtOnARealShell(unittest.TestCase):
    def setUp(self):
        self.server = real_telnetd.RealTelnetd(prompt="$ ")
        self.addCleanup(self.server.close)
        self.s = Session(ORVANE, args=["--profile", "vt"], com1="modem")
        self.addCleanup(self.s.close)
        self.s.dial(self.server.port)
        self.s.wait_for(lambda screen: screen.rstrip().endswith("$"), what="the shell's prompt")

    def run_line(self, line, shown):
        self.s.type(line)
        self.s.keys("Enter")
        return self.s.wait_for(shown)

    def test_the_window_history_and_f2(self):
        s = self.s
        self.run_line("stty size", "24 80")
        self.run_line("echo $TERM", "xterm")
        self.run_line("echo one$((1+1))", "one2")
        s.keys("Up")
        s.wait_for("$ echo one$((1+1))\n", what="the line from the history")
        s.keys("Enter")
        s.wait_for(lambda screen: screen.count("one2") == 2, what="the history's line run again")
        s.keys("F2")
        s.wait_for("Orvane Help")
        s.keys("Enter")
        s.wait_for(lambda screen: "Orvane Help" not in screen, what="the terminal")
        screen = self.run_line("echo two$((1+2))", "two3")
        self.assertIn("$ echo two$((1+2))\n", screen)

    def test_vi_shows_its_first_line_and_scrolls(self):
        if not os.access("/usr/bin/vi", os.X_OK):
            self.skipTest("no vi (tools/setup.sh installs vim-tiny)")
        with open(self.server.path("text"), "w") as f:
            f.write("".join("line %d of the text\n" % n for n in range(1, 101)))
        self.s.type("vi text")
        self.s.keys("Enter")
        screen = self.s.wait_for("line 23 of the text", what="vi's first page")
        rows = screen.split("\n")
        # Row 1 is the status line; the host's first row is the screen's second.
        self.assertTrue(rows[1].startswith("line 1 of the text"), rows[1])
        self.s.keys("C-f")
        screen = self.s.wait_for("line 40 of the text", what="vi's next page")
        self.assertNotIn("line 1 of the text", screen)
        self.assertIn("|VT|", status_row(screen))
        self.s.type(":q!")
        self.s.keys("Enter")
        self.s.wait_for(lambda screen: screen.rstrip().endswith("$"), what="the prompt after vi")


if __name__ == "__main__":
    unittest.main()
