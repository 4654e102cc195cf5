"""The real orvane in tmux, COM1 on a pty: transfers through the
communications menu with lrzsz at the line's far end, the help screen, the
display-mode switch and the configuration menu's save."""
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvane_session import Session, status_row  # noqa: E402

ORVANE = os.environ.get("ORVANE_BIN", "")
SIZE = 200 * 1024  # a multiple of 1024: Xmodem's padding adds nothing


def lrzsz_present():
    return shutil.which("sz") is not None and shutil.which("rz") is not None


class FarEnd:
    """lrzsz on a socket joined to the pty master that the session holds."""

    def __init__(self, master, argv, cwd):
        ours, theirs = socket.socketpair()
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=theirs, stdout=theirs, stderr=self.log)
        theirs.close()
        self.sock, self.master, self.stop = ours, master, False
        self.thread = threading.Thread(target=self.pump, daemon=True)
        self.thread.start()

    def pump(self):
        while not self.stop:
            ready, _, _ = select.select([self.master, self.sock], [], [], 0.05)
            for fd in ready:
                try:
                    data = os.read(self.master, 65536) if fd == self.master else self.sock.recv(65536)
                except OSError:
                    return
                if not data:
                    if fd == self.sock:
                        return
                    continue
                if fd == self.master:
                    self.sock.sendall(data)
                else:
                    os.write(self.master, data)

    def finish(self, timeout=20):
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.stop = True
        self.thread.join(timeout=2)
        self.sock.close()
        self.log.seek(0)
        text = self.log.read().decode(errors="replace")[-1500:]
        self.log.close()
        return self.proc.returncode, text


class Menus(unittest.TestCase):
    def setUp(self):
        self.s = Session(ORVANE)
        self.addCleanup(self.s.close)
        self.s.to_terminal()
        self.far = tempfile.mkdtemp(prefix="orvane-far-")
        self.addCleanup(shutil.rmtree, self.far, True)
        self.data = os.urandom(SIZE)

    def menu(self, *choices):
        s = self.s
        s.keys("F3")
        s.wait_for("Communications Menu")
        for choice in choices:
            s.type(choice)

    @unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
    def test_ymodem_download_through_the_menu(self):
        with open(os.path.join(self.far, "board.bin"), "wb") as f:
            f.write(self.data)
        far = FarEnd(self.s.master, ["sb", "-k", "board.bin"], self.far)
        self.menu("2")
        self.s.wait_for("Download File")
        self.s.type("2")
        shown = self.s.wait_for("Press any key...", timeout=30)
        status, log = far.finish()
        self.assertEqual(status, 0, log)
        self.assertIn("pcz: Ymodem download succeeded. Received: board.bin", shown)
        with open(os.path.join(self.s.folder, "board.bin"), "rb") as f:
            self.assertTrue(f.read() == self.data)
        self.s.keys("x")
        self.s.wait_for(lambda x: "Press any key" not in x, what="the terminal cleared")
        self.assertTrue(self.s.alive())

    @unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
    def test_downloads_land_in_the_download_path(self):
        # The configured folder (named from the current one here) receives
        # the files the sender names; one that is missing is reported first.
        config = b'0,"2400","com1","N","8","1","inbox/",""\r\n'
        # F3 with the sender already waiting: without the automatic start,
        # which would take the download over first.
        self.s = Session(ORVANE, args=["--zmodem-auto", "off"], config=config)
        self.addCleanup(self.s.close)
        self.s.to_terminal()
        with open(os.path.join(self.far, "board.bin"), "wb") as f:
            f.write(self.data)
        self.menu("2")
        self.s.wait_for("Download File")
        self.s.type("1")
        shown = self.s.wait_for("Press any key...", timeout=30)
        self.assertIn("pcz: the download folder inbox/ does not exist", shown)
        self.s.keys("x")
        self.s.wait_for(lambda x: "Press any key" not in x, what="the terminal cleared")

        inbox = os.path.join(self.s.folder, "inbox")
        os.mkdir(inbox)
        far = FarEnd(self.s.master, ["sz", "board.bin"], self.far)
        self.menu("2")
        self.s.wait_for("Download File")
        self.s.type("1")
        shown = self.s.wait_for("Press any key...", timeout=30)
        status, log = far.finish()
        self.assertEqual(status, 0, log)
        self.assertIn("pcz: Zmodem download succeeded. Received: board.bin", shown)
        self.assertEqual(os.listdir(inbox), ["board.bin"])
        with open(os.path.join(inbox, "board.bin"), "rb") as f:
            self.assertTrue(f.read() == self.data)
        self.assertFalse(os.path.exists(os.path.join(self.s.folder, "board.bin")))

    @unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
    def test_xmodem_1k_upload_through_the_menu(self):
        with open(os.path.join(self.s.folder, "my file.bin"), "wb") as f:
            f.write(self.data)
        self.menu("1")
        self.s.wait_for("Upload file")
        self.s.type("4")
        self.s.wait_for("Enter the path/filename")
        self.s.type('"my file.bin"')
        self.s.keys("Enter")
        # The receiver starts once the sender waits, or its first calls would
        # reach the terminal instead.
        self.s.wait_for("pcz: Xmodem 1K upload")
        far = FarEnd(self.s.master, ["rx", "-c", "got.bin"], self.far)
        shown = self.s.wait_for("Press a key.", timeout=30)
        status, log = far.finish()
        self.assertEqual(status, 0, log)
        self.assertIn("pcz: Xmodem 1K upload of my file.bin succeeded.", shown)
        with open(os.path.join(self.far, "got.bin"), "rb") as f:
            self.assertTrue(f.read() == self.data)

    def test_help_screen_and_display_mode(self):
        s = self.s
        s.keys("F2")
        shown = s.wait_for("Press ENTER.")
        self.assertIn("F6   =   Invoke/Unload VIXTerm", shown)
        s.type("x")
        s.keys("Enter")
        s.wait_for("Redo from start")
        s.keys("Enter")
        s.wait_for(lambda x: "Orvane Help" not in x and "Echo ON" in x, what="the terminal")
        s.keys("F6")
        s.wait_for(lambda x: "|VIX3|" in status_row(x), what="VIX3 on the status line")
        s.keys("F6")
        s.wait_for(lambda x: "|ANSI|" in status_row(x), what="ANSI on the status line")
        self.assertNotIn("usage", s.screen())
        s.expect_bytes(b"\xfd\xf9\xf9")  # F2 and F6 go to the line

    def test_configuration_saved_and_applied(self):
        s = self.s
        self.menu("4")
        s.wait_for("Configuration Menu")
        for choice in ("2", "9"):
            s.type(choice)
            s.keys("Enter")
        s.wait_for(lambda x: s.file("qxcfg.dat") and "9600" in s.file("qxcfg.dat"),
                   what="the saved file")
        self.assertEqual(s.file("qxcfg.dat"), '0,"9600","com1","N","8","1","",""\n')
        s.keys("Enter")
        s.wait_for(lambda x: "com1:9600,N,8,1" in status_row(x), what="the new speed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
