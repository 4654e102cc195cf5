"""The real orvane's command line: help, version and errors without any
terminal; an address dialled through the built-in modem with no typing but
the splash screen's key; --line, --speed and --config on a pty line, the
settings file named on the command line read and saved, the usual one left
alone."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modem_bbs import TelnetBbs  # noqa: E402
from orvane_session import CONFIG, Session, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")


def raw(path):
    with open(path, "rb") as f:
        return f.read()


def without_terminal(*args):
    """Runs orvane with no terminal anywhere: no stdin, stdout and stderr pipes."""
    return subprocess.run([ORVANE] + list(args), stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, start_new_session=True, timeout=20)


class WithoutTerminal(unittest.TestCase):
    def test_help_version_and_errors(self):
        cases = [
            (["--help"], 0, "Usage: orvane [options] [ADDRESS]\n", ""),
            (["-V"], 0, "Orvane 0.95 Beta\nBuilt with ncursesw ", ""),
            (["--speed", "7"], 2, "", "orvane: --speed 7: not a speed the line can use\n"
             "Give a whole number of bits per second from 50 to 4000000, such as 115200.\n"),
            (["--flow", "cts"], 2, "", "orvane: --flow cts: not a flow control\n"
             "The flow controls are modem, none, rtscts and xonxoff.\n"),
            (["--frobnicate"], 2, "",
             "orvane: unknown option --frobnicate\norvane --help lists the options.\n"),
            (["telnet://127.0.0.1:23"], 1, "",
             "orvane: standard input and output must be a terminal\n"),
        ]
        # An address whose port is not 1 to 65535 is refused for its port.
        for address in ("127.0.0.1:0", "bbs.example.org:99999", "bbs.example.org:23x",
                        "telnet://127.0.0.1:0"):
            cases.append(([address], 2, "",
                          "orvane: %s: the port must be a number from 1 to 65535\n"
                          "Give telnet://host[:port], ssh://[user@]host[:port], "
                          "rlogin://host, telnets://host,\nhost:port or the name of a "
                          "dialing-directory entry.\n" % address))
        for args, status, out, err in cases:
            with self.subTest(args=args):
                result = without_terminal(*args)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stdout.startswith(out), result.stdout)
                self.assertEqual(result.stdout == "", out == "")
                self.assertEqual(result.stderr, err)


class OnTheScreen(unittest.TestCase):
    def test_an_address_is_dialled_through_the_built_in_modem(self):
        far = tempfile.mkdtemp(prefix="orvane-bbs-")
        self.addCleanup(shutil.rmtree, far, True)
        bbs = TelnetBbs(far)
        self.addCleanup(bbs.close)
        s = Session(ORVANE, args=["telnet://127.0.0.1:%d" % bbs.port], com1="modem")
        self.addCleanup(s.close)
        s.wait_for("Press Any Key")
        s.keys("x")
        s.wait_for("Welcome to the Test BBS")
        self.assertNotIn("ERROR", s.screen())
        self.assertEqual(raw(os.path.join(s.folder, "qxcfg.dat")), CONFIG)
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)

    def test_the_terminal_itself_is_refused_as_the_line(self):
        for name in ("/dev/tty", "/proc/self/fd/0"):
            with self.subTest(line=name):
                s = Session(ORVANE, args=["--line", name])
                self.addCleanup(s.close)
                self.assertEqual(s.wait_dead(), 2)
                shown = s.screen()
                self.assertIn("orvane: --line %s: the terminal Orvane runs in, not a serial line"
                              % name, shown)
                self.assertIn("Give a serial device", shown)
                self.assertTrue(s.terminal_as_found())

    def test_line_speed_and_another_settings_file(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, slave)
        line = os.ttyname(slave)
        other = tempfile.mkdtemp(prefix="orvane-other-")
        self.addCleanup(shutil.rmtree, other, True)
        settings = os.path.join(other, "work.dat")
        with open(settings, "wb") as f:
            f.write(b'0,"1200","com2","N","8","1","","ATZ"\r\n')
        with open(os.path.join(other, "dial.dir"), "wb") as f:
            f.write(b'"Home Board","5550199",""\r\n')
        # COM1 and COM2 name devices that do not exist: --line stands for both.
        s = Session(ORVANE, args=["-l", line, "-s", "9600", "-C", settings, "home board"],
                    com1="/dev/orvane-no-such-line", env={"ORVANE_COM2": "/dev/orvane-none"})
        self.addCleanup(s.close)
        s.wait_for("Press Any Key")
        s.keys("x")
        # The test holds this line's far end; the session closes it.
        os.close(s.master)
        s.master = master
        s.expect_bytes(b"ATZ\r\rATE1\r\rate1\r\rATDT5550199\r")
        s.wait_for(lambda x: "com2:9600,N,8,1" in status_row(x), what="the run's speed")
        self.assertEqual(raw(os.path.join(s.folder, "qxcfg.dat")), CONFIG)
        self.assertEqual(raw(settings), b'0,"1200","com2","N","8","1","","ATZ"\r\n')
        # Saving in the configuration menu writes the file named, as shown.
        s.keys("F3")
        s.wait_for("Communications Menu")
        s.type("4")
        s.wait_for("Configuration Menu")
        s.type("9")
        s.keys("Enter")
        saved = b'0,"9600","com2","N","8","1","","ATZ"\r\n'
        s.wait_for(lambda x: raw(settings) == saved, what="the file saved")
        self.assertEqual(raw(os.path.join(s.folder, "qxcfg.dat")), CONFIG)


if __name__ == "__main__":
    unittest.main(verbosity=2)
