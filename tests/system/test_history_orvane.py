"""The session's history in the real orvane, in tmux: the scrollback view
(Shift+PgUp, Alt+/) over lines that scrolled off, and the capture file of a
telnet call through the built-in modem, byte for byte and replayed by
orvane-ansi; capture files that cannot be written."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import WELCOME, TelnetBbs  # noqa: E402
from orvane_session import Session, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
VIEWER = os.environ.get("ORVANE_ANSI_BIN", "")
NOTICE = "Capture stopped: No space left on device"


class History(unittest.TestCase):
    def start(self, args=(), **kwargs):
        s = Session(ORVANE, args=args, **kwargs)
        self.addCleanup(s.close)
        return s

    def start_terminal(self, args=(), **kwargs):
        return self.start(args, **kwargs).to_terminal()

    def folder(self):
        path = tempfile.mkdtemp(prefix="orvane-history-")
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def test_shift_pgup_and_alt_slash_show_the_lines_that_scrolled_off(self):
        s = self.start_terminal()
        s.send(b"\x1b[2J" + b"".join(b"\x1b[3%dmline %03d\r\n" % (i % 8, i) for i in range(100)) +
               b"\x1b[0mthe end")
        rows = s.wait_for("the end").split("\n")
        # Lines 076 to 099 stand on rows 1 to 24, 076 under the status line.
        self.assertEqual(rows[1], "line 077")
        sent = len(s.received)

        s.keys("S-PPage")
        shown = s.wait_for("Scrollback", escapes=True)
        rows = s.rows()
        self.assertTrue(rows[0].startswith(" Scrollback 53-76 of 76 ─ any other key returns"),
                        rows[0])
        self.assertEqual(rows[1], "line 053")
        self.assertEqual(rows[24], "line 076")
        self.assertIn("\x1b[34mline 076", shown)  # in its colour: ESC [ 34 m, blue
        # Shift+PgUp went to the line as the PC sends PgUp.
        s.expect_bytes(b"\x00\x49")
        s.keys("PPage")
        s.wait_for(lambda x: x.split("\n")[0].startswith(" Scrollback 29-52 of 76"))
        s.keys("q")
        rows = s.wait_for(lambda x: x.split("\n")[24] == "the end").split("\n")
        self.assertEqual(rows[1], "line 077")
        self.assertIn("Echo ON", status_row(s.screen()))

        s.keys("M-/")
        s.wait_for(lambda x: x.split("\n")[0].startswith(" Scrollback 53-76 of 76"))
        s.keys("Home")
        rows = s.wait_for(lambda x: x.split("\n")[0].startswith(" Scrollback 1-24 of 76")) \
            .split("\n")
        self.assertEqual(rows[1], "line 001")
        s.keys("Escape")
        s.wait_for(lambda x: x.split("\n")[24] == "the end")
        # Only the Shift+PgUp's PgUp reached the line: not the view's keys,
        # not Alt+/, not the keys that left.
        s.send(b"\r\nmore")
        s.wait_for("more")
        s.pump(0.1)
        self.assertEqual(s.received[sent:], b"\x00\x49")

    def call_bbs(self, welcome, capture, env=None):
        bbs = TelnetBbs(self.folder(), welcome=welcome)
        self.addCleanup(bbs.close)
        s = self.start(args=["--capture", capture] if capture else [], com1="modem", env=env)
        s.dial(bbs.port)
        return s, bbs

    def test_a_telnet_call_is_captured_byte_for_byte(self):
        every_byte = bytes(range(256)) * 4
        capture = os.path.join(self.folder(), "call.cap")
        s, bbs = self.call_bbs(b"\x1b[2Jbefore|" + every_byte + b"|after\x1b[2J\x1b[2;1Hdone", None,
                               env={"ORVANE_CAPTURE": capture})
        s.wait_for("done")
        # Within a second or so the file holds the call, telnet's own bytes
        # gone and 255 no longer doubled.
        end = time.time() + 5
        while True:
            with open(capture, "rb") as f:
                data = f.read()
            if data.endswith(b"done") or time.time() > end:
                break
            time.sleep(0.05)
        self.assertIn(b"before|" + every_byte + b"|after", data)
        self.assertTrue(data.endswith(b"done"), data[-40:])
        self.assertIn(b"CONNECT", data.split(b"before|")[0])  # the modem's words come first
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        with open(capture, "rb") as f:
            self.assertEqual(f.read(), data)

    def test_the_capture_of_a_call_replays_as_the_same_screen(self):
        capture = os.path.join(self.folder(), "call.cap")
        s, bbs = self.call_bbs(WELCOME, capture)
        s.wait_for("Welcome to the Test BBS")
        s.type("hello")
        shown = s.wait_for("hello").split("\n")
        s.keys("F7")  # the way out writes what is left
        self.assertEqual(s.wait_dead(), 0)
        replay = subprocess.run([VIEWER, "--rows", "25", capture], capture_output=True,
                                check=True).stdout.decode("utf-8")
        replayed = re.sub("\x1b\\[[0-9;]*m", "", replay).split("\n")
        # Row 1 lies under the status line; the rest is the same page.
        for row in range(1, 25):
            self.assertEqual(replayed[row].rstrip(), shown[row].rstrip(), row + 1)

    def test_sigterm_writes_the_capture_before_the_program_ends(self):
        capture = os.path.join(self.folder(), "signal.cap")
        s = self.start_terminal(args=["--capture", capture])
        s.send(b"\r\nlast words")
        s.wait_for("last words")
        s.signal()
        self.assertEqual(s.wait_dead(), 128 + 15)
        with open(capture, "rb") as f:
            self.assertTrue(f.read().endswith(b"\r\nlast words"))

    def test_a_capture_file_that_cannot_be_opened_stops_the_start(self):
        folder = self.folder()
        cases = [
            (["--capture", folder], {}, "orvane: --capture %s: Is a directory\n" % folder),
            (["--capture", folder + "/none/x.cap"], {},
             "orvane: --capture %s/none/x.cap: No such file or directory\n" % folder),
            ([], {"ORVANE_CAPTURE": folder},
             "orvane: ORVANE_CAPTURE=%s: Is a directory\n" % folder),
        ]
        for args, env, message in cases:
            with self.subTest(args=args, env=env):
                # No terminal is needed: the file is opened before the screen.
                result = subprocess.run([ORVANE] + args, capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL,
                                        env=dict(os.environ, **env))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr,
                                 message + "Give a file the session can be appended to.\n")

    def test_a_capture_that_fails_as_the_program_ends_is_told_once(self):
        # /dev/full takes the file open and refuses every write: the failure
        # comes with the first write, in the session or on the way out,
        # whichever is first; it is told on the screen or, once the screen
        # has gone, on standard error.
        s = self.start_terminal(args=["--capture", "/dev/full"])
        s.send(b"\r\nsome text")
        during = s.wait_for("some text")
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        after = s.screen()
        told = during.count("No space left on device") + after.count("No space left on device")
        self.assertEqual(told, 1, after)
        self.assertIn("orvane: capture stopped: No space left on device (/dev/full)", after)

    def test_a_full_disk_during_the_session_is_noticed_once(self):
        disk = self.folder()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", disk],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a small tmpfs here: %s" % mounted.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", "-l", disk], capture_output=True)
        capture = os.path.join(disk, "full.cap")
        s = self.start_terminal(args=["--capture", capture])
        # More than the disk holds, in lines, then a pause for the write.
        s.send(b"".join(b"\r\nfilling %05d " % i + b"." * 60 for i in range(400)))
        s.wait_for("filling 00399")
        s.wait_for(NOTICE)
        s.send(b"\r\nstill here")
        s.wait_for("still here")
        s.send(b"".join(b"\r\nmore %05d" % i for i in range(10)) + b"\r\nlast")
        shown = s.wait_for("last")
        self.assertEqual(shown.count(NOTICE), 1)
        self.assertTrue(s.alive())
        self.assertGreater(os.path.getsize(capture), 0)


if __name__ == "__main__":
    unittest.main()
