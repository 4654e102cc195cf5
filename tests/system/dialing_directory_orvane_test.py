"""The dialing directory in the real orvane, in tmux, on the built-in modem
with a telnet BBS (modem_bbs.py) on 127.0.0.1: an entry added through the
keys is still there in the next run and Enter dials it; a first start without
qxcfg.dat goes from the directory to the BBS."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import TelnetBbs  # noqa: E402
from orvane_session import Session  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
WELCOME = "Welcome to the Test BBS"


class DialingDirectory(unittest.TestCase):
    def setUp(self):
        far = tempfile.mkdtemp(prefix="orvane-bbs-")
        self.addCleanup(shutil.rmtree, far, True)
        self.bbs = TelnetBbs(far)
        self.addCleanup(self.bbs.close)
        self.number = "127.0.0.1:%d" % self.bbs.port

    def session(self, **options):
        s = Session(ORVANE, com1="modem", **options)
        self.addCleanup(s.close)
        return s

    def add_entry(self, s, name, number, comments):
        s.type("A")
        s.wait_for("System name:")
        s.type(name)
        s.keys("Enter")
        s.wait_for("Number:")
        s.type(number)
        s.keys("Enter")
        s.wait_for("Comments:")
        s.type(comments)
        s.keys("Enter")
        s.wait_for(lambda screen: "Comments:" not in screen and name in screen,
                   what="the entry in the list")

    def row(self, s, number):
        return s.rows()[number - 1]

    def test_an_entry_added_through_the_keys_is_there_next_time_and_enter_dials_it(self):
        s = self.session()
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("OK")
        s.keys("F1")
        s.wait_for("No entries: press A to add one.")
        self.add_entry(s, "Test BBS", self.number, "the local one")
        self.assertIn("  1Test BBS", self.row(s, 5))
        with open(os.path.join(s.folder, "dial.dir"), "rb") as f:
            directory = f.read()
        self.assertEqual(directory, b'"Test BBS","%s","the local one"\r\n' % self.number.encode())
        s.type("X")
        s.wait_for(lambda screen: "Dialing Directory" not in screen, what="the terminal")
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)

        again = self.session(files={"dial.dir": directory})
        again.wait_for("Press Any Key")
        again.keys("x")
        again.wait_for("OK")
        again.keys("F1")
        again.wait_for("Test BBS")
        self.assertIn(self.number, self.row(again, 5))
        again.keys("Enter")
        again.wait_for(WELCOME)
        again.type("hi")
        again.wait_for("hi")

    def test_a_first_start_without_configuration_reaches_the_bbs(self):
        s = self.session(config=None)
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("Directory Empty!!!")
        s.wait_for("No entries: press A to add one.")
        self.add_entry(s, "Test BBS", self.number, "")
        s.keys("Enter")
        s.wait_for(WELCOME, timeout=15)
        self.assertIn("Echo ON", s.rows()[0])
        self.assertIsNone(s.file("qxcfg.dat"))


if __name__ == "__main__":
    unittest.main()
