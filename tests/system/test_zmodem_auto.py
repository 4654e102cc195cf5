"""Zmodem that starts by itself, with the real orvane in tmux: sz on a real
telnetd shell, dialled through the built-in modem, lands in the download
folder without F3; rz there opens the upload's name prompt; a header in
ordinary text that no sender answers is drawn afterwards; --zmodem-auto off
leaves the header as text; and sz at the far end of a serial line (a pty)."""
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_telnetd  # noqa: E402
from menus_orvane_test import FarEnd  # noqa: E402
from orvane_session import Session  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
CONFIG = b'0,"2400","com1","N","8","1","dl/",""\r\n'
HEADER = b"**\x18B00000000000000"


def lrzsz_present():
    return shutil.which("sz") is not None and shutil.which("rz") is not None


def at_prompt(screen):
    return screen.rstrip().endswith("$")


def sample(seed, size=60000):
    return bytes((i * seed + i // 11) & 0xFF for i in range(size))


def start(test, args=(), env=None):
    # Quiet ANSI: bash's mode sequences are not drawn.
    s = Session(ORVANE, args=["--ansi", "quiet"] + list(args), config=CONFIG, com1="modem",
                env=env)
    test.addCleanup(s.close)
    os.mkdir(os.path.join(s.folder, "dl"))
    return s


@unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
@unittest.skipUnless(real_telnetd.available(), real_telnetd.SKIP_REASON)
class OnATelnetShell(unittest.TestCase):
    def setUp(self):
        self.host = real_telnetd.RealTelnetd()
        self.addCleanup(self.host.close)

    def call(self, s):
        s.dial(self.host.port)
        s.wait_for(at_prompt, what="the shell's prompt")

    def shell(self, s, command):
        s.type(command)
        s.keys("Enter")

    def test_sz_on_the_host_downloads_into_the_folder_without_f3(self):
        with open(self.host.path("board.bin"), "wb") as f:
            f.write(sample(7))
        s = start(self)
        self.call(s)
        self.shell(s, "sz board.bin")
        shown = s.wait_for("Press any key...", timeout=20)
        self.assertIn("pcz: Zmodem download succeeded. Received: board.bin", shown)
        self.assertNotIn("B00000000000000", shown)
        with open(os.path.join(s.folder, "dl", "board.bin"), "rb") as f:
            self.assertTrue(f.read() == sample(7))
        # F3's closing prompt, then the terminal and the shell again; the
        # receiver's last ZFIN may reach the shell after sz has ended (as
        # it does after a download through F3), and Ctrl-C clears its line.
        s.keys("x")
        s.wait_for(lambda x: "Press any key" not in x, what="the terminal cleared")
        s.keys("C-c")
        self.shell(s, "echo back-$((6*7))")
        s.wait_for("back-42")

    def test_rz_on_the_host_opens_the_upload_prompt(self):
        s = start(self)
        with open(os.path.join(s.folder, "mine.bin"), "wb") as f:
            f.write(sample(5))
        self.call(s)
        self.shell(s, "rz")
        shown = s.wait_for("Enter the path/filename", timeout=10)
        self.assertIn("Upload file", shown)
        s.type("mine.bin")
        s.keys("Enter")
        shown = s.wait_for("Press a key.", timeout=20)
        self.assertIn("pcz: Zmodem upload of mine.bin succeeded.", shown)
        with open(self.host.path("mine.bin"), "rb") as f:
            self.assertTrue(f.read() == sample(5))
        s.keys("x")
        s.wait_for(lambda x: "Press a key" not in x, what="the terminal cleared")

    def test_a_header_in_text_that_no_sender_answers_is_drawn(self):
        with open(self.host.path("log.txt"), "wb") as f:
            f.write(b"before\r\n" + HEADER + b"\r\nafter\r\n")
        s = start(self, env={"ORVANE_ZMODEM_ANSWER": "1"})
        self.call(s)
        self.shell(s, "cat log.txt; echo done-$((6*7))")
        # The receiver's own reply comes back as the shell echoes it, and
        # ends the attempt at once; the time limit ends it otherwise.
        shown = s.wait_for("done-42", timeout=10)
        self.assertIn("before", shown)
        self.assertIn("B00000000000000", shown)
        self.assertIn("after", shown)
        self.assertNotIn("pcz:", shown)
        self.assertNotIn("Press any key", shown)
        self.shell(s, "echo still-$((6*7))")
        s.wait_for("still-42")

    def test_off_leaves_the_header_as_text(self):
        with open(self.host.path("board.bin"), "wb") as f:
            f.write(sample(3, 1000))
        s = start(self, args=["--zmodem-auto", "off"])
        self.call(s)
        self.shell(s, "sz board.bin")
        shown = s.wait_for("B00000000000000", timeout=10)
        self.assertNotIn("pcz:", shown)
        # Cancelled from here as lrzsz cancels.
        for _ in range(10):
            s.keys("C-x")
        s.keys("C-c")
        self.shell(s, "echo off-$((6*7))")
        s.wait_for("off-42")
        self.assertFalse(os.listdir(os.path.join(s.folder, "dl")))


@unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
class OnASerialLine(unittest.TestCase):
    def test_sz_at_the_far_end_downloads_by_itself(self):
        s = Session(ORVANE, config=CONFIG)
        self.addCleanup(s.close)
        os.mkdir(os.path.join(s.folder, "dl"))
        s.to_terminal()
        far = os.path.join(s.folder, "far")
        os.mkdir(far)
        with open(os.path.join(far, "line.bin"), "wb") as f:
            f.write(sample(9))
        sender = FarEnd(s.master, ["sz", "line.bin"], far)
        shown = s.wait_for("Press any key...", timeout=20)
        status, log = sender.finish()
        self.assertEqual(status, 0, log)
        self.assertIn("pcz: Zmodem download succeeded. Received: line.bin", shown)
        with open(os.path.join(s.folder, "dl", "line.bin"), "rb") as f:
            self.assertTrue(f.read() == sample(9))

    def test_a_header_no_sender_answers_in_time_is_drawn(self):
        # Nothing echoes on this line: the receiver's reply goes out, and the
        # time limit ends the attempt.
        s = Session(ORVANE, config=CONFIG, env={"ORVANE_ZMODEM_ANSWER": "1"})
        self.addCleanup(s.close)
        os.mkdir(os.path.join(s.folder, "dl"))
        s.to_terminal()
        s.send(b"\r\nbefore\r\n" + HEADER + b"\r\n")
        s.expect_bytes(b"**\x18B01")
        s.send(b"after\r\n")
        shown = s.wait_for("after", timeout=10)
        self.assertIn("before", shown)
        self.assertIn("B00000000000000", shown)
        self.assertNotIn("pcz:", shown)
        self.assertNotIn("Press any key", shown)
        s.send(b"more\r\n")
        s.wait_for("more")


if __name__ == "__main__":
    unittest.main()
