"""The real orvane on its virtual modem (ORVANE_COM1=modem), calling a telnet
BBS on 127.0.0.1: dialling, the BBS's screen, Zmodem both ways through the
communications menu, and F5 hanging up."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import TelnetBbs  # noqa: E402
from orvane_session import Session  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")


def lrzsz_present():
    return shutil.which("sz") is not None and shutil.which("rz") is not None


def sample(seed):
    return bytes(range(256)) * 40 + bytes((i * seed + i // 7) & 0xFF for i in range(30000))


@unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
class ModemCall(unittest.TestCase):
    def setUp(self):
        self.far = tempfile.mkdtemp(prefix="orvane-bbs-")
        self.addCleanup(shutil.rmtree, self.far, True)
        with open(os.path.join(self.far, "bbsfile.bin"), "wb") as f:
            f.write(sample(13))
        self.bbs = TelnetBbs(self.far, "bbsfile.bin")
        self.addCleanup(self.bbs.close)
        # The transfers go through F3 while the BBS's sender or receiver
        # waits: without the automatic Zmodem start, which would take them
        # over first.
        self.s = Session(ORVANE, args=["--zmodem-auto", "off"], com1="modem")
        self.addCleanup(self.s.close)

    def dial(self):
        s = self.s
        s.dial(self.bbs.port)  # once the modem answers the opening strings
        # CONNECT is drawn, then the BBS clears the screen for its own.
        s.wait_for("Welcome to the Test BBS")

    def test_dial_screen_transfers_and_hang_up(self):
        s = self.s
        self.dial()
        self.assertNotIn("ERROR", s.screen())
        self.bbs.wait(lambda b: b.terminal_type == "ANSI" and b.window == (80, 25),
                      what="terminal type and window size")
        # The BBS's echo of what is typed.
        s.type("hello")
        s.wait_for("hello")

        # Download: the BBS starts sz, the menu runs rz.
        s.type("D")
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.type("2")
        s.wait_for("Download File")
        s.type("1")
        s.wait_for("Press any key...", timeout=30)
        s.keys("x")
        self.bbs.wait(lambda b: b.transfers == 1, what="the download's end")
        with open(os.path.join(s.folder, "bbsfile.bin"), "rb") as f:
            self.assertEqual(f.read(), sample(13))

        # Upload: the BBS starts rz, the menu runs sz.
        with open(os.path.join(s.folder, "mine.bin"), "wb") as f:
            f.write(sample(29))
        s.type("U")
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.type("1")
        s.wait_for("Upload file")
        s.type("1")
        s.wait_for("Enter the path/filename")
        s.type("mine.bin")
        s.keys("Enter")
        s.wait_for("Press a key.", timeout=30)
        s.keys("x")
        self.bbs.wait(lambda b: b.transfers == 2, what="the upload's end")
        with open(os.path.join(self.far, "mine.bin"), "rb") as f:
            self.assertEqual(f.read(), sample(29))

        # F5: "+++" between pauses, then "ATH": the call ends and the BBS
        # never sees the command.
        s.keys("F5")
        s.wait_for("Disconnecting")
        self.bbs.wait(lambda b: b.closed_by_caller, timeout=10, what="the call's end")
        self.assertTrue(self.bbs.received.endswith(b"\xfa+++"), self.bbs.received[-20:])
        self.assertNotIn(b"ATH", self.bbs.received)
        s.wait_for(lambda x: "Disconnecting" not in x, what="the message wiped")
        # The reopened line is a fresh modem in command mode.
        s.type("AT")
        s.keys("Enter")
        s.wait_for("OK")
        self.assertTrue(s.alive())


if __name__ == "__main__":
    unittest.main()
