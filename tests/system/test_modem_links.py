"""The real orvane calling ssh through its built-in modem, in tmux, against
OpenSSH's sshd on 127.0.0.1: the unknown host asked about on the screen, the
answer typed, a shell command's answer drawn; F7 ends the program while the
modem is asking; the type and window the pty is given by profile, also for
a directory entry's profile=vt and after that call; F3 B's break request
reaching sshd; sz on the host downloading without F3."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import Session  # noqa: E402
from orvane_session import _wait, status_row  # noqa: E402
from sshd_server import Sshd, sshd_present  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
# What the host's pty says of itself, after a mark of each call's own.
TOLD = 'echo "told%d $(stty size) $TERM"x'


def at_prompt(screen):
    return screen.rstrip().endswith(("#", "$"))


@unittest.skipUnless(sshd_present(), "sshd is not installed (tools/setup.sh installs it) or has "
                     "no /run/sshd")
class SshCall(unittest.TestCase):
    def setUp(self):
        far = tempfile.mkdtemp(prefix="orvane-sshd-")
        self.addCleanup(shutil.rmtree, far, True)
        self.sshd = Sshd(far)
        self.addCleanup(self.sshd.close)
        self.s = Session(ORVANE, args=["ssh://127.0.0.1:%d" % self.sshd.port], com1="modem",
                         env={"ORVANE_TEST_HOME": self.sshd.home})
        self.addCleanup(self.s.close)
        self.s.wait_for("Press Any Key")
        self.s.keys("x")
        self.s.wait_for("Connect and remember it? (yes/no)")

    def test_the_host_is_asked_about_and_a_shell_answers(self):
        s = self.s
        screen = s.screen()
        self.assertIn("The host [127.0.0.1]:%d is not known. Its key is\nssh-ed25519 %s\n"
                      % (self.sshd.port, self.sshd.fingerprint), screen)
        s.keys("yes", "Enter")
        s.wait_for("CONNECT 2400")
        # Typed once the prompt is there: a shell that starts drops what came before.
        s.wait_for(lambda screen: screen.rstrip().endswith(("#", "$")), what="the shell's prompt")
        s.keys("echo $((6*7))x", "Enter")
        s.wait_for(lambda screen: "\n42x" in screen, what="the shell's answer")
        with open(os.path.join(self.sshd.home, ".ssh", "known_hosts")) as f:
            self.assertIn("[127.0.0.1]:%d ssh-ed25519 " % self.sshd.port, f.read())
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)

    def test_f7_ends_the_program_while_the_modem_asks(self):
        self.s.keys("F7")
        self.assertEqual(self.s.wait_dead(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.sshd.home, ".ssh", "known_hosts")))


@unittest.skipUnless(sshd_present(), "sshd is not installed (tools/setup.sh installs it) or has "
                     "no /run/sshd")
class SshCallsOfAProfile(unittest.TestCase):
    """Calls to a host already known, so that nothing is asked."""

    def setUp(self):
        far = tempfile.mkdtemp(prefix="orvane-sshd-")
        self.addCleanup(shutil.rmtree, far, True)
        # The break's test reads the requests sshd logs at DEBUG1.
        breaks = self._testMethodName == "test_f3_b_sends_the_break_request"
        self.sshd = Sshd(far, log_level="DEBUG1" if breaks else "INFO")
        self.addCleanup(self.sshd.close)
        self.sshd.remember_host()
        self.address = "ssh://127.0.0.1:%d" % self.sshd.port

    def session(self, args=(), **options):
        s = Session(ORVANE, args=list(args), com1="modem",
                    env={"ORVANE_TEST_HOME": self.sshd.home}, **options)
        self.addCleanup(s.close)
        return s

    def dial(self, s):
        s.type("ATDT " + self.address)
        s.keys("Enter")
        s.wait_for(at_prompt, what="the shell's prompt")

    def told(self, s, call=1):
        s.type(TOLD % call)
        s.keys("Enter")
        mark = "told%d " % call

        def answer(screen):
            return next((row.rstrip()[len(mark):-1] for row in screen.split("\n")
                         if row.startswith(mark) and row.rstrip().endswith("x")), None)
        return answer(s.wait_for(answer, what="the pty's facts"))

    def test_the_pty_has_the_profiles_type_and_window(self):
        for profile, told in (("vt", "24 80 xterm"), ("dos", "25 80 ansi")):
            with self.subTest(profile=profile):
                s = self.session(["--profile", profile])
                s.wait_for("Press Any Key")
                s.keys("x")
                s.wait_for("OK")
                self.dial(s)
                self.assertEqual(self.told(s), told)
                s.keys("F7")
                self.assertEqual(s.wait_dead(), 0)

    def test_a_directory_entrys_vt_lasts_for_its_call(self):
        entry = b'"Shell","%s","","profile=vt"\r\n' % self.address.encode()
        s = self.session(files={"dial.dir": entry})
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("OK")
        s.keys("F1")
        s.wait_for("Shell")
        s.keys("Enter")
        s.wait_for(at_prompt, what="the shell's prompt")
        self.assertEqual(self.told(s), "24 80 xterm")
        self.assertIn("|VT|", status_row(s.screen()))
        s.type("exit")
        s.keys("Enter")
        s.wait_for(lambda screen: "|ANSI|" in status_row(screen), what="the run's profile again")
        s.wait_for("NO CARRIER")
        # The next call, typed, tells what the run's profile tells.
        self.dial(s)
        self.assertEqual(self.told(s, 2), "25 80 ansi")

    def test_f3_b_sends_the_break_request(self):
        s = self.session(["--profile", "vt"])
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("OK")
        self.dial(s)
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.keys("b")
        s.wait_for(lambda screen: "Communications Menu" not in screen, what="the terminal")
        _wait(lambda: "request break reply 0" in self.sshd.logged(), 10,
              lambda: "sshd saw no break:\n" + self.sshd.logged()[-2000:])
        # Neither key went to the host.
        self.assertEqual(self.told(s), "24 80 xterm")

    def test_sz_on_the_host_downloads_without_f3(self):
        data = bytes((i * 13 + i // 7) & 0xFF for i in range(60000))
        sent = os.path.join(self.sshd.folder, "board.bin")
        with open(sent, "wb") as f:
            f.write(data)
        s = self.session(["--ansi", "quiet"],
                         config=b'0,"2400","com1","N","8","1","dl/",""\r\n')
        os.mkdir(os.path.join(s.folder, "dl"))
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("OK")
        self.dial(s)
        s.type("sz " + sent)
        s.keys("Enter")
        shown = s.wait_for("Press any key...", timeout=20)
        self.assertIn("pcz: Zmodem download succeeded. Received: board.bin", shown)
        with open(os.path.join(s.folder, "dl", "board.bin"), "rb") as f:
            self.assertTrue(f.read() == data)
        s.keys("x")
        s.wait_for(lambda screen: "Press any key" not in screen, what="the terminal again")
        self.assertTrue(s.alive())


if __name__ == "__main__":
    unittest.main()
