"""Serial lines of today with the real orvane in tmux, the line on ptys the
test holds: rates a device refuses, the break, an adapter that goes away
and comes back, and --line auto. A preload shim records the breaks and
plays a device that refuses or rounds a rate, which a pty never does."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import OPENING, Session, _wait, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
SHIM = os.environ.get("ORVANE_LINE_SHIM", "")
# Looks for a device that went away this often, not twice a second.
QUICK_WATCH = {"ORVANE_LINE_WATCH_MS": "50"}


def joined(screen):
    """The screen's rows as one text without blanks: a notice may wrap
    anywhere, at a blank too."""
    return "".join(screen.split())


def bare(text):
    return "".join(text.split())


def shimmed(extra):
    env = {"LD_PRELOAD": SHIM,
           # A sanitizer's runtime would ask to come first.
           "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
    env.update(extra)
    return env


class SerialLines(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvane-lines-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start(self, **kwargs):
        s = Session(ORVANE, **kwargs)
        self.addCleanup(s.close)
        return s

    def link(self, name, target):
        """A symlink in the test's folder, made or moved at once."""
        path = os.path.join(self.folder, name)
        temporary = path + ".new"
        os.symlink(target, temporary)
        os.replace(temporary, path)
        return path

    def test_a_rate_the_device_refuses_or_rounds_too_far_is_told_with_both_rates(self):
        cases = [
            ({"ORVANE_SHIM_REFUSE_RATE": "250000"},
             "com1:250000,N,8,1: Bad file name: the device refused 250000 bit/s "
             "(Invalid argument) and runs at 38400 bit/s"),
            ({"ORVANE_SHIM_ROUND_RATE": "250000:230400"},
             "com1:250000,N,8,1: Bad file name: the device set 230400 bit/s for 250000 bit/s, "
             "over 3 % off"),
        ]
        for env, notice in cases:
            with self.subTest(env=env):
                s = self.start(args=["-s", "250000"], env=shimmed(env))
                s.wait_for("Press Any Key")
                s.keys("x")
                s.wait_for(lambda x: bare(notice) in joined(x), what=notice)
                s.pump(0.2)
                self.assertEqual(s.received, b"")  # no line, nothing sent
                s.close()
        # 2 % off works: the line opens and carries the modem strings.
        s = self.start(args=["-s", "250000"],
                       env=shimmed({"ORVANE_SHIM_ROUND_RATE": "250000:245000"}))
        s.to_terminal()
        self.assertIn("com1:250000,N,8,1", status_row(s.screen()))

    def test_f3_b_sends_a_break_and_nothing_on_the_line(self):
        log = os.path.join(self.folder, "breaks")
        s = self.start(env=shimmed({"ORVANE_SHIM_LOG": log}))
        s.to_terminal()
        s.received = b""
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.keys("b")
        s.wait_for("Echo ON")
        _wait(lambda: os.path.exists(log), 10, lambda: "no break was sent")
        with open(log) as f:
            self.assertEqual(f.read(), "tcsendbreak 0\n")
        s.keys("z")
        s.expect_bytes(b"z")
        self.assertEqual(s.received, b"z")

    def test_no_break_waits_behind_bytes_the_line_holds_back(self):
        # The kernel would send the break only after them: a line stopped by
        # CTS or an XOFF would hold the program. A second, then the beep.
        log = os.path.join(self.folder, "breaks")
        s = self.start(args=["--flow", "rtscts"],
                       env=shimmed({"ORVANE_SHIM_LOG": log, "ORVANE_SHIM_QUEUED": "12"}))
        s.to_terminal()
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.keys("b")
        s.wait_for("Echo ON")
        s.received = b""
        s.keys("z")
        s.expect_bytes(b"z")
        self.assertFalse(os.path.exists(log))

    def test_an_adapter_pulled_out_and_plugged_back_is_opened_again(self):
        first_master, first_slave = os.openpty()
        first_path = os.ttyname(first_slave)
        os.close(first_slave)
        path = self.link("by-id-adapter", first_path)
        s = self.start(com1=path, env=QUICK_WATCH)
        os.close(s.master)  # the session's own pty stays unused
        s.master = first_master
        s.to_terminal()
        s.send(b"\r\nbefore\r\n")
        s.wait_for("before")
        # Pulled out: the link goes (as udev removes a by-id link), then the
        # device. The link never names a dead pty's number, which the next
        # pty made anywhere on the machine may get.
        os.unlink(path)
        os.close(first_master)
        s.master = -1
        shown = s.wait_for(lambda x: status_row(x).startswith(" Echo ON | waiting "),
                           what="the line item waiting")
        self.assertIn(bare("com1:2400,N,8,1: Device I/O error, waiting for " + path), joined(shown))
        # Plugged back in as another device at the same path.
        master, slave = os.openpty()
        new_path = os.ttyname(slave)
        os.close(slave)
        s.master = master
        s.received = b""
        self.link("by-id-adapter", new_path)
        shown = s.wait_for("com1: %s is back" % path)
        self.assertEqual(joined(shown).count("isback"), 1)
        s.wait_for(lambda x: "com1:2400,N,8,1" in status_row(x), what="the line item back")
        s.type("hello")
        s.expect_bytes(b"hello")
        self.assertEqual(s.received, b"hello")  # nothing was sent on reopening
        s.send(b"\r\nafter\r\n")
        s.wait_for("after")
        self.assertTrue(s.alive())

    def test_a_menu_over_a_line_that_waits_leaves_the_program_asleep(self):
        first_master, first_slave = os.openpty()
        first_path = os.ttyname(first_slave)
        os.close(first_slave)
        path = self.link("adapter", first_path)
        s = self.start(com1=path, env=QUICK_WATCH)
        os.close(s.master)
        s.master = first_master
        s.to_terminal()
        os.unlink(path)
        os.close(first_master)
        s.master = -1
        s.wait_for(lambda x: status_row(x).startswith(" Echo ON | waiting "),
                   what="the line item waiting")
        s.keys("F3")  # only the terminal looks for the device
        s.wait_for("Communications Menu")
        s.wait_asleep()
        s.keys("5")
        s.wait_for("Echo ON")
        s.wait_asleep()  # waiting in the terminal, between its looks

    def test_line_auto_waits_for_an_adapter_and_takes_the_newest(self):
        folder = os.path.join(self.folder, "dev")
        os.mkdir(folder)
        s = self.start(args=["-l", "auto"], env=dict(QUICK_WATCH, ORVANE_DEVICE_FOLDER=folder))
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("com1:2400,N,8,1: waiting for a USB serial adapter")
        s.wait_for(lambda x: status_row(x).startswith(" Echo ON | waiting "),
                   what="the line item waiting")
        # An older device and the session's pty, made after it: the newest wins.
        older_master, older_slave = os.openpty()
        self.addCleanup(os.close, older_master)
        older = os.ttyname(older_slave)
        os.close(older_slave)
        time.sleep(0.01)
        newer_master, newer_slave = os.openpty()
        newer = os.ttyname(newer_slave)
        os.close(newer_slave)
        os.close(s.master)
        s.master = newer_master
        os.symlink(older, os.path.join(folder, "ttyUSB0"))
        os.symlink(newer, os.path.join(folder, "ttyACM0"))
        s.wait_for("com1: %s/ttyACM0 is here" % folder)
        s.type("hi")
        s.expect_bytes(b"hi")
        self.assertEqual(s.received, b"hi")

    def test_the_log_has_stamped_lines_and_is_written_on_the_way_out(self):
        log = os.path.join(self.folder, "board.log")
        s = self.start(args=["--log", log, "--log-typed"])
        s.to_terminal()
        s.send(b"U-Boot 2024.01\r\n\x1b[1;32mok\x1b[0m \xdb\xb1\r\n=> ")
        s.wait_for("=> ")
        s.type("help")
        s.keys("Enter")
        s.expect_bytes(b"help\r")
        s.send(b"\r\nhalf a li")
        s.wait_for("half a li")
        s.keys("F7")  # the program ends with a line not yet ended
        s.wait_dead()
        with open(log, encoding="utf-8") as f:
            lines = f.read().split("\n")
        stamp = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} "
        texts = []
        for line in lines[:-1]:
            self.assertRegex(line, "^" + stamp)
            texts.append(line[24:])
        self.assertEqual(lines[-1], "")
        # The opening's empty lines aside, in order; the prompt without its
        # end, written after a second, may or may not have been cut.
        texts = [t for t in texts if t]
        self.assertEqual(texts[:2], ["U-Boot 2024.01", "ok █▒"])
        self.assertIn("> help", texts)
        self.assertEqual(texts[-1], "half a li")
        self.assertIn("=> ", "".join(texts))


if __name__ == "__main__":
    unittest.main()
