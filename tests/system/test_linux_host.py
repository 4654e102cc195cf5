"""Host services that need a real terminal, through linux_host_probe."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import Session  # noqa: E402

PROBE = os.environ.get("ORVANE_BIN", "")


class LinuxHost(unittest.TestCase):
    def start(self, *args, **kwargs):
        s = Session(PROBE, args=args, config=None, **kwargs)
        self.addCleanup(s.close)
        return s

    def test_the_shell_runs_on_the_terminal_and_exit_in_any_case_leaves_it(self):
        for word in ("EXIT", "Exit", "eXiT", "exit"):
            with self.subTest(word=word):
                s = Session(PROBE, args=["shell"], config=None)
                try:
                    shown = s.wait_for(lambda x: x.rstrip().endswith("$") or
                                       x.rstrip().endswith("#"))
                    # The page's text above the prompt, curses stepped aside.
                    self.assertTrue(shown.startswith("Type EXIT to return to Orvane."), shown)
                    self.assertEqual(s.pane("alternate_on"), "0")
                    s.type("echo made-by-$((6*7)) > shell-was-here")
                    s.keys("Enter")
                    # The shell makes the file before echo writes to it.
                    end = time.time() + 5
                    while s.file("shell-was-here") != "made-by-42\n" and time.time() < end:
                        time.sleep(0.02)
                    self.assertEqual(s.file("shell-was-here"), "made-by-42\n")
                    s.type(word)
                    s.keys("Enter")
                    shown = s.wait_for("Back from the shell.")
                    self.assertEqual(s.pane("alternate_on"), "1")
                    s.keys("x")
                    self.assertEqual(s.wait_dead(), 0)
                    self.assertTrue(s.terminal_as_found())
                finally:
                    s.close()

    def test_a_command_prints_on_the_page_and_its_words_stay_whole(self):
        s = self.start("command", "printf", "%s|\\n", "two words", "it's", "a;b",
                       "$HOME", "`id`", "\"q\"")
        shown = s.wait_for("After the command.")
        rows = [r.rstrip() for r in shown.split("\n")]
        self.assertEqual(rows[0:8], ["Before the command.", "two words|", "it's|", "a;b|",
                                     "$HOME|", "`id`|", "\"q\"|", "After the command."])

    def test_a_command_sees_the_helper_folder_first_on_its_path(self):
        # The PATH goes to a file, read whole: on the page a long one (a build
        # folder with a long name) wraps at 80 columns.
        s = self.start("command", "sh", "-c", 'printf %s "$PATH" > path-seen')
        s.wait_for("After the command.")
        seen = s.file("path-seen")
        self.assertTrue(seen, "the command wrote no PATH")
        helpers = os.path.normpath(os.path.join(os.path.dirname(PROBE), "libexec", "orvane"))
        first = os.path.normpath(seen.split(":")[0])
        self.assertIn(first, (helpers, os.path.normpath(
            os.path.join(os.path.dirname(PROBE), "..", "libexec", "orvane"))))

    def test_keys_reach_a_running_command(self):
        s = self.start("command", "sh", "-c", "read answer; echo got:$answer")
        s.wait_for("Before the command.")
        time.sleep(0.3)
        s.type("hello")
        s.keys("Enter")
        shown = s.wait_for("After the command.")
        self.assertIn("got:hello", shown)

    def test_too_long_and_unstartable_commands_raise_5(self):
        s = self.start("command", "echo", "x" * 120)
        self.assertIn("Error 5", s.wait_for("After the command."))
        s = self.start("command", "echo", "x" * 119)  # 124 characters in all
        self.assertNotIn("Error", s.wait_for("After the command."))

    def test_a_missing_program_is_reported_by_the_shell_and_the_host_goes_on(self):
        s = self.start("command", "orvane-no-such-program")
        shown = s.wait_for("After the command.")
        self.assertIn("not found", shown)

    def test_a_pause_ends_at_its_time_or_at_a_key_that_stays_waiting(self):
        s = self.start("pause", "1")
        started = time.time()
        s.wait_for("Paused.")
        self.assertGreater(time.time() - started, 0.8)
        s = self.start("pause", "30")
        s.wait_for(lambda x: True)
        time.sleep(0.3)
        s.type("k")
        shown = s.wait_for("Key 107", timeout=3)
        self.assertIn("Paused.", shown)

    def test_keys_from_the_terminal(self):
        s = self.start("keys")
        s.wait_for("Keys:")
        s.keys("F1", "F8", "M-x", "S-F1", "C-Up", "Escape")
        shown = s.wait_for("Done.")
        rows = [r.strip() for r in shown.split("\n")]
        self.assertEqual(rows[1:7], ["0,59", "0,66", "0,45", "0,84", "0,141", "27,0"])


    def test_an_untrapped_error_reports_waits_for_a_key_and_ends_with_status_1(self):
        s = self.start("untrapped")
        shown = s.wait_for("Hit any key to return to system")
        self.assertIn("Device timeout in openLine", shown)
        time.sleep(0.3)
        self.assertTrue(s.alive())
        s.keys("q")
        self.assertEqual(s.wait_dead(), 1)
        self.assertTrue(s.terminal_as_found())
        self.assertIn("linux_host_probe: Device timeout in openLine", s.screen())


if __name__ == "__main__":
    unittest.main()
