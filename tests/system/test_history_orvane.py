"""The session's history in the real orvane, in tmux: the scrollback view
(Shift+PgUp, Alt+/) over lines that scrolled off, and the capture file of a
telnet call through the built-in modem, byte for byte and replayed by
orvane-ansi; capture files that cannot be written."""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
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
        fifo = os.path.join(folder, "unread.fifo")
        os.mkfifo(fifo)
        cases = [
            (["--capture", folder], {}, "orvane: --capture %s: Is a directory\n" % folder),
            (["--capture", folder + "/none/x.cap"], {},
             "orvane: --capture %s/none/x.cap: No such file or directory\n" % folder),
            ([], {"ORVANE_CAPTURE": folder},
             "orvane: ORVANE_CAPTURE=%s: Is a directory\n" % folder),
            # Refused at once, never waited for in silence.
            (["--capture", fifo], {},
             "orvane: --capture %s: a FIFO that nothing reads; start its reader first\n" % fifo),
        ]
        for args, env, message in cases:
            with self.subTest(args=args, env=env):
                # No terminal is needed: the file is opened before the screen.
                result = subprocess.run([ORVANE] + args, capture_output=True, text=True,
                                        stdin=subprocess.DEVNULL, timeout=10,
                                        env=dict(os.environ, **env))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr,
                                 message + "Give a file the session can be appended to.\n")

    def test_the_terminal_orvane_runs_in_is_refused_as_the_capture(self):
        cases = [(["--capture", "/dev/tty"], {}, "--capture /dev/tty"),
                 (["--capture", "/proc/self/fd/1"], {}, "--capture /proc/self/fd/1"),
                 ([], {"ORVANE_CAPTURE": "/dev/tty"}, "ORVANE_CAPTURE=/dev/tty")]
        for args, env, source in cases:
            with self.subTest(source=source):
                s = Session(ORVANE, args=args, env=env)
                self.addCleanup(s.close)
                self.assertEqual(s.wait_dead(), 2)
                shown = " ".join(s.screen().split())
                self.assertIn("orvane: %s: the terminal Orvane runs in, not a file Give a file "
                              "the session can be appended to." % source, shown)
                self.assertTrue(s.terminal_as_found())

    def stalled_fifo(self):
        """A FIFO held open for reading here and never read: its reader has
        stalled, and the pipe (64 KiB) fills up."""
        fifo = os.path.join(self.folder(), "stalled.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        return fifo

    def test_a_fifo_whose_reader_stalls_never_holds_up_the_terminal(self):
        # Far more than the pipe holds, then text that only a terminal that
        # still runs draws; then the way out, which gives the reader a second.
        flood = b"".join(b"\r\nflood %05d " % i + b"." * 40 for i in range(4000))
        for way_out, status in (("F7", 0), ("SIGTERM", 128 + signal.SIGTERM)):
            with self.subTest(way_out=way_out):
                fifo = self.stalled_fifo()
                s = self.start_terminal(args=["--capture", fifo])
                s.send(flood + b"\r\nstill drawing")
                during = s.wait_for("still drawing")
                if way_out == "F7":
                    s.keys("F7")
                else:
                    s.signal()
                self.assertEqual(s.wait_dead(), status)
                # Told once: on the screen if the reader stalled long enough
                # during the session, else on standard error at the end.
                told = ("".join(during.split("\n")) + "".join(s.screen().split("\n"))).lower()
                self.assertEqual(told.count(
                    "capture stopped: its reader has stopped taking it (%s)" % fifo), 1, told)
                self.assertTrue(s.terminal_as_found())

    def test_a_fifo_whose_reader_keeps_up_gets_every_byte(self):
        fifo = os.path.join(self.folder(), "live.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        got = bytearray()
        done = threading.Event()

        def read_along():
            # Until the program has ended and the FIFO holds nothing more.
            while True:
                ready, _, _ = select.select([reader], [], [], 0.05)
                data = os.read(reader, 65536) if ready else b""
                got.extend(data)
                if not data and done.is_set():
                    return
                if not data:
                    time.sleep(0.01)  # no writer (yet, or any more): always readable

        thread = threading.Thread(target=read_along, daemon=True)
        thread.start()
        # Every byte value but the bell, whose beeps would take minutes.
        every_byte = bytes(b for b in range(256) if b != 7) * 4
        session = (b"".join(b"\r\nline %05d " % i + every_byte for i in range(300)) +
                   b"\r\nthe end mark")
        s = self.start_terminal(args=["--capture", fifo])
        s.send(session)
        s.wait_for("the end mark")
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        done.set()
        thread.join(10)
        self.assertEqual(bytes(got), session)
        self.assertNotIn("capture stopped", s.screen().lower())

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
