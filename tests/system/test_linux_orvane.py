"""The real orvane in tmux, with COM1 on a pty held by the test."""
import os
import re
import shlex
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import ELAPSED, OPENING, Session, descriptors, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")


class Orvane(unittest.TestCase):
    def start(self, **kwargs):
        self.session = Session(ORVANE, **kwargs)
        self.addCleanup(self.session.close)
        return self.session

    def start_terminal(self, **kwargs):
        return self.start(**kwargs).to_terminal()

    def test_splash_screen_in_its_colours(self):
        s = self.start()
        shown = s.wait_for("Press Any Key....", escapes=True)
        rows = shown.split("\n")
        self.assertRegex(rows[0], "^\x1b\\[35m(\x1b\\[40m)?┌" + "─" * 78 + "┐")
        self.assertIn("\x1b[96mPress Any Key....", rows[16])
        self.assertIn("Version 0.95 Beta", rows[10])
        self.assertIn("\x1b[93m", rows[10])  # bright yellow
        self.assertIn("└" + "─" * 78 + "┘", rows[23])
        self.assertTrue(s.alive())
        self.assertEqual(s.received, b"")  # nothing is sent before a key

    def test_any_key_goes_on_and_the_line_carries_the_modem_strings(self):
        s = self.start()
        s.wait_for("Press Any Key")
        s.keys("Up")  # an extended key counts too
        s.wait_line_opened()
        opened = time.time()
        s.expect_bytes(OPENING)
        # The status line comes after the modem strings: nothing more went out.
        shown = s.wait_for("Echo ON")
        s.pump()
        self.assertEqual(s.received, OPENING)
        self.assertIn("Orvane v0.95", shown)
        self.assertLess(time.time() - opened, 4)

    def test_peer_text_and_colours_are_drawn(self):
        s = self.start_terminal()
        s.send(b"\r\n\x1b[1;31mHello \x1b[44mWorld\x1b[0m and \x1b[32mgreen\x1b[0m\r\n")
        shown = s.wait_for("green", escapes=True)
        self.assertIn("\x1b[91mHello \x1b[44mWorld", shown)
        self.assertIn("\x1b[32mgreen", shown)
        s.send("\r\n\x1b[10;20H\xdb\xb1 CP437".encode("latin-1"))
        shown = s.wait_for("CP437")
        self.assertEqual(shown.split("\n")[9][19:27], "█▒ CP437")

    def test_quiet_mode_drops_what_the_emulator_does_not_act_on(self):
        prompt = b"\r\n\x1b]0;user@host\x07\x1b[?2004h\x1b[?25l$ ls\x1b[?25h\x1b(B end\r\n"
        s = self.start_terminal(env={"ORVANE_ANSI": "quiet"})  # --ansi quiet likewise
        s.send(prompt)
        shown = s.wait_for("end")
        self.assertIn("$ ls end", shown)
        self.assertNotIn("2004", shown)
        s.close()
        s = self.start_terminal()  # faithful by default: shown as text
        s.send(prompt)
        self.assertIn("]0;user@host?2004h?25l$ ls?25h(B end", s.wait_for("end"))

    def test_status_line_and_its_clock_advance(self):
        s = self.start_terminal()
        first = s.wait_for(lambda x: ELAPSED.search(status_row(x)))
        row = status_row(first)
        self.assertTrue(row.startswith(" Echo ON | com1:2400,N,8,1 |ANSI| F3 - Menu | F2 - Help | "),
                        row)
        before = float(ELAPSED.search(row).group(2))
        started = time.monotonic()
        s.wait_for(lambda x: (m := ELAPSED.search(status_row(x))) and
                   float(m.group(2)) >= before + 1, what="a second on the clock")
        # The clock counts real time: a second shown took about a second.
        took = time.monotonic() - started
        self.assertGreater(took, 0.8)
        self.assertLess(took, 3)

    def test_keys_arrive_on_the_line_as_their_bytes(self):
        s = self.start_terminal()
        cases = [
            (["a"], b"a"), (["Enter"], b"\r"), (["BSpace"], b"\x08"), (["Tab"], b"\t"),
            (["C-c"], b"\x03"), (["C-z"], b"\x1a"), (["C-s"], b"\x13"), (["C-q"], b"\x11"),
            (["C-\\"], b"\x1c"),
            (["F9"], b"\x00\x43"), (["F10"], b"\x00\x44"), (["F11"], b"\x00\x85"),
            (["F12"], b"\x00\x86"), (["Up"], b"\x00\x48"), (["Down"], b"\x00\x50"),
            (["Left"], b"\x00\x4b"), (["Right"], b"\x00\x4d"), (["Home"], b"\x00\x47"),
            (["End"], b"\x00\x4f"), (["PPage"], b"\x00\x49"), (["NPage"], b"\x00\x51"),
            (["IC"], b"\x00\x52"), (["DC"], b"\x00\x53"), (["M-a"], b"\x00\x1e"),
            (["Escape"], b"\x1b"), (["é"], b"\x82"),
        ]
        for keys, wanted in cases:
            # A plain key after each, once it has gone: what came before the
            # plain key is the key's all.
            s.received = b""
            s.keys(*keys)
            s.expect_bytes(wanted)
            s.keys("z")
            s.expect_bytes(wanted + b"z")
            self.assertEqual(s.received, wanted + b"z", keys)
        # F4 is the echo toggle: its character, then the modem command.
        s.received = b""
        s.keys("F4")
        s.expect_bytes(b"\xfb")

    # xterm's meta-sends-escape mode (Alt keys as Esc and the key) is saved
    # and set while Orvane has the terminal ("s", "h"), and given back ("r")
    # around the shell and on every way out.
    TAKEN, GIVEN = [b"s", b"h"], [b"r"]

    def assert_alt_key_modes(self, s, wanted):
        s.wait_output(lambda out: re.findall(rb"\x1b\[\?1036([hsr])", out) == wanted,
                      what="the mode %s" % b" ".join(wanted).decode())

    def test_f7_ends_the_program_and_leaves_the_terminal_as_found(self):
        s = self.start_terminal(record=True)
        s.keys("F7")
        status = s.wait_dead()
        self.assertEqual(status, 0)
        # F7's character goes out before the line closes (a pty may tell of
        # the close before it hands over the last bytes: they are waited for).
        s.expect_bytes(b"\xf8")
        s.wait_hang_up()
        self.assertTrue(s.received.endswith(b"\xf8"))
        self.assertTrue(s.terminal_as_found())
        self.assert_alt_key_modes(s, self.TAKEN + self.GIVEN)

    def test_type_ahead_into_a_line_that_stopped_taking_is_dropped_and_f7_acts(self):
        s = self.start_terminal()
        # The far side reads nothing any more; far more is typed than the
        # line holds, and F7 behind it all.
        s.paste("k" * 70000)
        s.keys("F7")
        s.wait_for("com1:2400,N,8,1: Device timeout, keys not sent", timeout=30)
        self.assertEqual(s.wait_dead(timeout=30), 0)
        self.assertTrue(s.terminal_as_found())

    def test_sigterm_and_sighup_close_the_line_and_restore_the_terminal(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number):
                s = Session(ORVANE, record=True)
                try:
                    s.to_terminal()
                    s.signal(number)
                    self.assertEqual(s.wait_dead(), 128 + number)
                    s.wait_hang_up()
                    self.assertTrue(s.terminal_as_found())
                    self.assert_alt_key_modes(s, self.TAKEN + self.GIVEN)
                finally:
                    s.close()

    def test_sigtstp_without_job_control_leaves_the_program_running_and_drawn(self):
        # The program leads its own session here: the kernel drops a stop
        # by SIGTSTP, so the program gives the terminal back, goes on and
        # draws the screen again.
        s = self.start_terminal()
        s.send(b"\r\ndrawn before the stop\r\n")
        s.wait_for("drawn before the stop")
        s.signal(signal.SIGTSTP)
        s.send(b"and after it\r\n")
        s.wait_for(lambda shown: "drawn before the stop" in shown and "and after it" in shown and
                   s.pane("alternate_on") == "1", what="the screen drawn again")
        self.assertTrue(s.alive())
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        self.assertTrue(s.terminal_as_found())

    def test_a_missing_device_gives_the_closed_line_notice(self):
        s = self.start(com1="/dev/orvane-no-such-device")
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("com1:2400,N,8,1: Device unavailable")
        s.keys("a")  # keys with no line go nowhere, and nothing breaks
        first = status_row(s.screen())
        s.wait_for(lambda x: status_row(x) != first, what="the status line moving on")
        self.assertTrue(s.alive())

    def test_the_terminal_orvane_runs_in_is_refused_as_the_line(self):
        folder = tempfile.mkdtemp(prefix="orvane-own-tty-")
        self.addCleanup(shutil.rmtree, folder, True)
        # The terminal by its own path, as `tty` names it.
        by_path = os.path.join(folder, "orvane-on-its-tty")
        with open(by_path, "w") as f:
            f.write("#!/bin/sh\nORVANE_COM1=$(tty) exec %s\n" % shlex.quote(ORVANE))
        os.chmod(by_path, 0o755)
        for program, com1 in ((ORVANE, "/dev/tty"), (ORVANE, "/proc/self/fd/0"), (by_path, None)):
            with self.subTest(com1=com1 or "its path"):
                s = Session(program, com1=com1)
                try:
                    self.assertEqual(s.wait_dead(), 1)
                    shown = " ".join(s.screen().split())
                    self.assertIn("is the terminal Orvane runs in, not a serial line", shown)
                    self.assertTrue(s.terminal_as_found())
                finally:
                    s.close()

    def test_the_far_side_closing_mid_session_is_no_crash(self):
        s = self.start_terminal()
        s.send(b"\r\nstill here\r\n")
        s.wait_for("still here")
        os.close(s.master)
        s.wait_for("Device I/O error")
        s.keys("a", "b", "Up")
        first = status_row(s.screen())
        # The loop runs on: the status line's clock moves.
        shown = s.wait_for(lambda x: status_row(x) != first, what="the status line moving on")
        self.assertNotEqual(status_row(shown), first)
        s.signal(signal.SIGTERM)
        self.assertEqual(s.wait_dead(), 128 + signal.SIGTERM)

    def test_a_small_window_shows_a_message_until_it_grows(self):
        s = self.start_terminal()
        s.send(b"\r\nmarker text\r\n")
        s.wait_for("marker text")
        s.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
        s.wait_for("needs a window of 80 x 25")
        # However narrow, the message is there whole.
        s.tmux("resize-window", "-t", "t", "-x", "20", "-y", "10")
        s.wait_for(lambda x: " ".join(x.split()) ==
                   "Orvane needs a window of 80 x 25; this one is 20 x 10.",
                   what="the whole message in 20 columns")
        s.tmux("resize-window", "-t", "t", "-x", "100", "-y", "30")
        shown = s.wait_for("marker text")
        self.assertNotIn("needs a window", shown)
        self.assertTrue(status_row(shown).startswith(" Echo ON"))

    def test_a_terminal_without_colours_runs_in_monochrome(self):
        s = self.start(term="vt100")
        shown = s.wait_for("Press Any Key", escapes=True)
        self.assertNotRegex(shown, "\x1b\\[[34][0-7]m")  # no colour at all
        self.assertIn("\x1b[1m", shown)  # bright text as bold
        self.assertIn("┌", shown)

    def test_a_locale_that_is_not_utf8_gets_plain_ascii(self):
        s = self.start(env={"LANG": "C", "LC_ALL": "C"})
        shown = s.wait_for("Press Any Key")
        self.assertTrue(shown.split("\n")[0].startswith("+" + "-" * 78 + "+"), shown)
        self.assertNotIn("─", shown)

    def test_a_burst_is_drawn_whole_with_no_byte_lost(self):
        s = self.start_terminal()
        lines = b"".join(b"\r\nline %05d" % i for i in range(3000))
        s.send(lines + b"\r\nthe end")
        shown = s.wait_for("the end", timeout=10)
        rows = shown.split("\n")
        self.assertEqual(rows[24], "the end")
        self.assertEqual(rows[23], "line 02999")
        self.assertEqual(rows[1], "line 02977")


    def test_a_menu_over_text_waiting_from_the_line_leaves_the_program_asleep(self):
        s = self.start_terminal()
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.send(b"\r\nsent while the menu was shown")
        # The bytes wait for the terminal; the menu's key wait sleeps all the same.
        s.wait_asleep()
        s.type("5")
        s.wait_for("sent while the menu was shown")
        s.wait_asleep()

    def start_with_display_program(self, script):
        """An installed layout: bin/orvane beside libexec/orvane, where a
        display program of the test's own (a shell script) stands in for the
        real one. Returns the session in the terminal."""
        root = tempfile.mkdtemp(prefix="orvane-install-")
        self.addCleanup(shutil.rmtree, root, True)
        os.makedirs(os.path.join(root, "bin"))
        os.makedirs(os.path.join(root, "libexec", "orvane"))
        program = os.path.join(root, "bin", "orvane")
        shutil.copy(ORVANE, program)
        helper = os.path.join(root, "libexec", "orvane", "vix3com.com")
        with open(helper, "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(helper, 0o755)
        s = Session(program)
        self.addCleanup(s.close)
        return s.to_terminal()

    def test_a_command_prints_on_page_0_and_gets_the_line_and_the_keys(self):
        s = self.start_with_display_program(
            "echo \"display program on $ORVANE_LINE_PORT\"\n"
            "printf 'hello-line' >&3\n"
            "read answer\n"
            "echo \"answer=$answer\"\n"
            "sleep 1\n")
        s.keys("F6")
        s.wait_for("display program on com1")
        s.expect_bytes(b"\xf9hello-line")
        s.type("yes")
        s.keys("Enter")
        shown = s.wait_for("answer=yes")
        self.assertTrue(status_row(shown).startswith(" Echo ON"))  # page 0 stays shown
        # Afterwards the page is cleared and the status line shows the new mode.
        shown = s.wait_for(lambda x: "|VIX3|" in x and "answer=yes" not in x)
        # The line is the terminal's again.
        s.send(b"\r\nback on the line\r\n")
        s.wait_for("back on the line")

    def test_the_dos_shell_and_text_received_meanwhile(self):
        s = self.start_terminal(record=True)
        s.send(b"\r\nbefore the shell\r\n")
        s.wait_for("before the shell")
        s.keys("F8")
        shown = s.wait_for(lambda x: "Type EXIT to return to Orvane." in x and
                           x.rstrip().endswith(("$", "#")))
        self.assertEqual(s.pane("alternate_on"), "0")
        s.send(b"during the shell\r\n")
        s.type("Exit")
        s.keys("Enter")
        shown = s.wait_for("during the shell")
        self.assertIn("before the shell", shown)
        self.assertEqual(s.pane("alternate_on"), "1")
        self.assertTrue(status_row(shown).startswith(" Echo ON"))
        self.assert_alt_key_modes(s, self.TAKEN + self.GIVEN + self.TAKEN)

    def test_children_hold_only_their_terminal_and_the_line(self):
        # The display program's stand-in becomes a sleep that the test looks
        # at from outside; in the shell the test turns itself into one.
        s = self.start_with_display_program("exec sleep 60\n")
        # After each child the status line shows what the command left: the
        # switched display mode, or the terminal back from the shell. Only
        # then does the next key reach the terminal loop.
        cases = [
            ("display program", ["F6"], {0, 1, 2, 3}, "|VIX3|"),
            ("shell", ["F8"], {0, 1, 2}, " Echo ON"),
        ]
        for name, keys, wanted, after in cases:
            with self.subTest(child=name):
                s.keys(*keys)
                if name == "shell":
                    s.wait_for(lambda x: x.rstrip().endswith(("$", "#")))
                    s.type("exec sleep 60")
                    s.keys("Enter")
                child = s.wait_for_sleep()
                held = descriptors(child)
                os.kill(child, signal.SIGTERM)
                s.wait_child_gone(child)
                s.wait_for(lambda x: after in status_row(x), what=after)
                self.assertEqual(set(held), wanted, held)
                if 3 in wanted:
                    self.assertEqual(held[3], s.device)


if __name__ == "__main__":
    unittest.main()
