"""The dialing directory in the real orvane, in tmux, on the built-in modem
with a telnet BBS (modem_bbs.py) on 127.0.0.1: an entry added through the
keys is still there in the next run and Enter dials it; a first start without
qxcfg.dat goes from the directory to the BBS; two orvanes in one folder keep
each other's entries; a dial.dir that is a pipe is refused at once."""
import os
import shutil
import stat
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

    def started(self, s):
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("OK")
        return s

    def cursor(self, s):
        x, y, shown = s.tmux("display-message", "-p", "-t", "t",
                             "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), shown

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
        self.assertIn("  1 Test BBS", self.row(s, 5))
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

    def test_two_orvanes_in_one_folder_keep_each_others_entries(self):
        a = self.started(self.session(files={"dial.dir": b'"Old","1",""\r\n'}))
        b = self.started(self.session(folder=a.folder, config=None))
        for s in (a, b):
            s.keys("F1")
            s.wait_for("Old")
        self.add_entry(b, "FromB", "2", "")
        self.add_entry(a, "FromA", "3", "")
        with open(os.path.join(a.folder, "dial.dir"), "rb") as f:
            self.assertEqual(f.read(), b'"Old","1",""\r\n"FromB","2",""\r\n"FromA","3",""\r\n')
        # A shows the file as it is now, B's entry included.
        self.assertIn("  2 FromB", self.row(a, 6))
        self.assertIn("  3 FromA", self.row(a, 7))
        # B edits the entry A changes meanwhile: refused, and said so.
        a.keys("Home")
        b.keys("Home")
        b.type("E")
        b.wait_for("System name:")
        b.keys("Enter")
        b.wait_for("Number:")
        a.type("E")
        a.wait_for("System name:")
        a.keys("Enter")
        a.wait_for("Number:")
        a.type("9")
        a.keys("Enter")
        a.wait_for("Comments:")
        a.keys("Enter")
        a.wait_for(lambda screen: "Comments:" not in screen, what="A's edit saved")
        b.keys("Enter")
        b.wait_for("Comments:")
        b.keys("Enter")
        b.wait_for("Old was changed or deleted by another program meanwhile: not saved.")
        self.assertIn("19", self.row(b, 5))
        b.type("#99")
        b.wait_for("Dial entry: 99")
        b.keys("Enter")
        b.wait_for("There is no entry 99.")
        self.assertEqual([n for n in os.listdir(a.folder) if n.endswith(".tmp")], [])

    def test_a_pipe_as_the_directory_is_refused_at_once_and_f7_quits(self):
        s = self.session()
        os.mkfifo(os.path.join(s.folder, "dial.dir"))
        self.started(s)
        s.keys("F1")
        s.wait_for("dial.dir cannot be read: it is not a regular file; it is left as it is.")
        s.type("A")
        s.wait_for("System name:")
        s.type("New")
        s.wait_for("System name: New")
        # The field shows its cursor, right after what is typed.
        row = next(i for i, text in enumerate(s.rows()) if "System name: New" in text)
        column = s.rows()[row].index("System name: New") + len("System name: New")
        s.wait_for(lambda screen: self.cursor(s) == (column, row, "1"),
                   what="the cursor at column %d of row %d" % (column + 1, row + 1))
        s.keys("F1", "F7", "Escape")
        s.wait_for(lambda screen: "System name:" not in screen, what="the add cancelled")
        s.wait_for(lambda screen: self.cursor(s)[2] == "0", what="the cursor hidden again")
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(s.folder, "dial.dir")).st_mode))


if __name__ == "__main__":
    unittest.main()
