"""The real orvane calling ssh through its built-in modem, in tmux, against
OpenSSH's sshd on 127.0.0.1: the unknown host asked about on the screen, the
answer typed, a shell command's answer drawn; F7 ends the program while the
modem is asking."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import Session  # noqa: E402
from sshd_server import Sshd, sshd_present  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")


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


if __name__ == "__main__":
    unittest.main()
