"""Real transfers through pcz: lrzsz at the far end of a pty line, pcz with
the line on descriptor 3, files compared byte for byte."""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from line_peer import LinePeer

HELPER_DIR = os.environ.get("ORVANE_HELPER_DIR", "")
PCZ = os.path.join(HELPER_DIR, "pcz")
SIZE = 256 * 1024  # a multiple of 1024, so Xmodem's padding adds nothing
VANISHING_SENDER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "vanishing_sender.py")
DEAF_RECEIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "deaf_receiver.py")
# Only keeps a pcz that never gets there from hanging the test (the default
# silence that ends a download is 25 s); every wait is for a state.
PATIENCE = 40


def lrzsz_present():
    return shutil.which("sz") is not None and shutil.which("rz") is not None


def children(pid):
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        return [int(word) for word in f.read().split()]


def running(pid):
    """False once the process has ended (a zombie has ended too)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def run_pcz(args, cwd, line_fd, port="com1", env_extra=None, timeout=20):
    """Runs pcz with the line on descriptor 3, as the terminal does."""
    env = dict(os.environ)
    env.pop("ORVANE_LINE_FD", None)
    if port is not None:
        env["ORVANE_LINE_PORT"] = port
    env.update(env_extra or {})

    def line_on_3():
        if line_fd is not None:
            os.dup2(line_fd, 3)

    # Descriptor 3 stays open through the close of the others that follows.
    pass_fds = (line_fd, 3) if line_fd is not None else ()
    proc = subprocess.run([PCZ] + args, cwd=cwd, env=env, pass_fds=pass_fds,
                          preexec_fn=line_on_3, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=timeout)
    return proc.returncode, proc.stdout.decode(errors="replace")


@unittest.skipUnless(lrzsz_present(), "lrzsz (sz, rz) is not installed")
class Transfers(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvane-pcz-")
        self.near = os.path.join(self.root, "near")
        self.far = os.path.join(self.root, "far")
        os.mkdir(self.near)
        os.mkdir(self.far)
        self.data = os.urandom(SIZE)
        self.line = LinePeer()

    def tearDown(self):
        self.line.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def put(self, folder, name):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(self.data)

    def assertBeginning(self, path):
        """The file holds a first part of the data, and not nothing."""
        with open(path, "rb") as f:
            got = f.read()
        self.assertGreater(len(got), 0, path)
        self.assertLess(len(got), len(self.data), path)
        self.assertTrue(self.data.startswith(got), "the bytes kept differ from those sent")

    def assertSame(self, path):
        self.assertTrue(os.path.exists(path), path + " was not received")
        with open(path, "rb") as f:
            got = f.read()
        self.assertEqual(len(got), len(self.data))
        self.assertTrue(got == self.data, "the received bytes differ")

    def transfer(self, pcz_args, far_argv, env_extra=None):
        self.line.start_far(far_argv, self.far)
        status, out = run_pcz(pcz_args, self.near, self.line.slave, env_extra=env_extra)
        far_status, far_err = self.line.finish_far()
        return status, out, far_status, far_err

    def test_uploads(self):
        cases = [
            ("sz", ["rz"], "data.bin", "Zmodem"),
            ("sy", ["rb"], "data.bin", "Ymodem"),
            ("sx", ["rx", "-c", "data.bin"], "data.bin", "Xmodem"),
            ("s1", ["rx", "-c", "data.bin"], "data.bin", "Xmodem 1K"),
            # A name with a blank that starts like an option reaches lrzsz whole.
            ("sz", ["rz"], "-my file.bin", "Zmodem"),
        ]
        for letters, far_argv, name, protocol in cases:
            with self.subTest(letters=letters, name=name):
                self.tearDown()
                self.setUp()
                self.put(self.near, name)
                status, out, far_status, far_err = self.transfer(
                    ["1", "19200", "d", letters, name], far_argv)
                self.assertEqual(status, 0, out + far_err)
                self.assertEqual(far_status, 0, far_err)
                self.assertIn("pcz: %s upload of %s succeeded." % (protocol, name), out)
                self.assertSame(os.path.join(self.far, name))

    def test_downloads(self):
        # Xmodem names come from the user: the download path (absolute here)
        # and the name in one word.
        got = os.path.join("dl", "got.bin")
        cases = [
            (["k", "rz", "r"], ["sz", "data.bin"], "data.bin", "Zmodem"),
            (["k", "ry"], ["sb", "data.bin"], "data.bin", "Ymodem"),
            (["k", "rx", got], ["sx", "data.bin"], got, "Xmodem"),
            (["k", "r1", got], ["sx", "-k", "data.bin"], got, "Xmodem 1K"),
        ]
        for words, far_argv, received, protocol in cases:
            with self.subTest(protocol=protocol):
                self.tearDown()
                self.setUp()
                os.mkdir(os.path.join(self.near, "dl"))
                words = [os.path.join(self.near, w) if w == got else w for w in words]
                self.put(self.far, "data.bin")
                status, out, far_status, far_err = self.transfer(["1", "2400", "d"] + words,
                                                                 far_argv)
                self.assertEqual(status, 0, out + far_err)
                self.assertEqual(far_status, 0, far_err)
                self.assertIn("pcz: %s download" % protocol, out)
                self.assertIn("succeeded.", out)
                if protocol in ("Zmodem", "Ymodem"):
                    self.assertIn("Received: data.bin", out)
                self.assertSame(os.path.join(self.near, received))

    def test_sender_cannot_write_outside_the_folder(self):
        # The far sender offers names of its choosing: "../x" with -f, and an
        # absolute name under /tmp through -d (dots become slashes).
        sub = os.path.join(self.far, "sub")
        os.mkdir(sub)
        self.put(self.far, "x")
        probe = ".tmp.orvane-probe-%d" % os.getpid()
        self.put(sub, probe)
        for far_argv in (["sz", "-f", "../x"], ["sz", "-d", probe]):
            with self.subTest(far=far_argv):
                self.line = LinePeer()
                self.line.start_far(far_argv, sub)
                status, out = run_pcz(["1", "2400", "d", "k", "rz", "r"], self.near,
                                      self.line.slave)
                self.line.close()
                self.assertNotEqual(status, 0, out)
                self.assertIn("failed", out)
                self.assertEqual(os.listdir(self.near), [])
                self.assertFalse(os.path.exists(os.path.join(self.root, "x")))
                leaked = [n for n in os.listdir("/tmp") if n.startswith("orvane-")
                          and "probe" in n.replace(".", "")]
                self.assertEqual(leaked, [])

    def test_existing_file_is_kept_and_the_new_one_renamed(self):
        with open(os.path.join(self.near, "data.bin"), "wb") as f:
            f.write(b"mine")
        self.put(self.far, "data.bin")
        status, out, _, _ = self.transfer(["1", "2400", "d", "k", "rz", "r"], ["sz", "data.bin"])
        self.assertEqual(status, 0, out)
        self.assertIn("succeeded. Received: data.bin.0", out)
        with open(os.path.join(self.near, "data.bin"), "rb") as f:
            self.assertEqual(f.read(), b"mine")
        self.assertSame(os.path.join(self.near, "data.bin.0"))

    def start_pcz(self, args, env_extra=None, line=None, cwd=None):
        """pcz in a session of its own, as the terminal starts it; Ctrl-C
        reaches it and lrzsz as one process group."""
        env = dict(os.environ, ORVANE_LINE_PORT="com1")
        env.pop("ORVANE_LINE_FD", None)
        env.update(env_extra or {})
        slave = (line or self.line).slave
        proc = subprocess.Popen([PCZ] + args, cwd=cwd or self.near, env=env,
                                pass_fds=(slave, 3), preexec_fn=lambda: os.dup2(slave, 3),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                start_new_session=True)
        self.addCleanup(self.end_group, proc)
        return proc

    @staticmethod
    def end_group(proc):
        """What a failed test leaves running goes with it."""
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
        proc.stdout.close()

    def read_until(self, proc, text):
        """pcz's output up to the moment it has printed `text`."""
        out = b""
        deadline = time.monotonic() + PATIENCE
        while text.encode() not in out:
            left = deadline - time.monotonic()
            self.assertGreater(left, 0, "pcz never printed %r: %r" % (text, out))
            ready, _, _ = select.select([proc.stdout], [], [], left)
            if ready:
                chunk = os.read(proc.stdout.fileno(), 65536)
                self.assertTrue(chunk, "pcz ended before printing %r: %r" % (text, out))
                out += chunk
        return out.decode(errors="replace")

    def finish(self, proc, out=""):
        rest, _ = proc.communicate(timeout=PATIENCE)
        return out + rest.decode(errors="replace")

    def interrupt(self, proc, ready_text):
        out = self.read_until(proc, ready_text)
        os.killpg(proc.pid, signal.SIGINT)
        return self.finish(proc, out)

    def test_interrupt_cancels_and_reports(self):
        self.line.start_far(["sleep", "30"], self.far)
        proc = self.start_pcz(["1", "2400", "d", "k", "rz", "r"])
        out = self.interrupt(proc, "waiting to receive")
        self.assertEqual(proc.returncode, 1, out)
        self.assertIn("pcz: Zmodem download failed: stopped by Ctrl-C.", out)

    def test_a_lost_line_is_named_as_the_cause(self):
        self.line.start_far(["sleep", "30"], self.far)
        proc = self.start_pcz(["1", "2400", "d", "k", "rz", "r"])
        out = self.read_until(proc, "waiting to receive")
        self.line.hang_up()
        out = self.finish(proc, out)
        self.assertEqual(proc.returncode, 1, out)
        self.assertIn("pcz: Zmodem download failed: the line was lost.", out)

    def start_vanishing(self, words, sender, env_extra, folder, shell=False):
        """A download from a sender that stops after a quarter of the file,
        in `folder`; returns pcz's process and the folder it receives in.
        With `shell` the far end talks on after the sender has gone."""
        near, far = os.path.join(folder, "near"), os.path.join(folder, "far")
        os.makedirs(near, exist_ok=True)
        os.makedirs(far, exist_ok=True)
        self.put(far, "data.bin")
        line = LinePeer()
        self.addCleanup(line.close)
        talk = ["--shell"] if shell else []
        line.start_far([sys.executable, VANISHING_SENDER] + talk + [str(SIZE // 4)] + sender, far)
        return self.start_pcz(["1", "2400", "d"] + words, env_extra, line, near), near

    def expect_stalled_downloads_kept(self, cases, shell):
        """Runs the (pcz words, sender, file name, protocol) cases side by
        side, each sender vanishing midway; every download ends after 4 s
        without new data and keeps what arrived as a .part file."""
        runs = [self.start_vanishing(words, sender, {"ORVANE_PCZ_SILENCE": "4"},
                                     os.path.join(self.root, protocol), shell=shell)
                for words, sender, _, protocol in cases]
        for (proc, near), (_, _, name, protocol) in zip(runs, cases):
            with self.subTest(protocol=protocol):
                out = self.finish(proc)
                self.assertEqual(proc.returncode, 1, out)
                self.assertIn("pcz: %s download" % protocol, out)
                self.assertIn(" failed: the far end stopped sending (no new data for 4 s)."
                              " What arrived is kept as %s.part." % name, out)
                self.assertEqual(os.listdir(near), [name + ".part"])
                self.assertBeginning(os.path.join(near, name + ".part"))

    def test_a_vanished_sender_ends_the_download_and_what_arrived_is_kept(self):
        # ORVANE_PCZ_SILENCE shortens the silence that ends a download (the
        # Ymodem receiver itself waits 1 s twice at the end of a file). The
        # three run side by side.
        cases = [
            (["k", "rz", "r"], ["sz", "data.bin"], "data.bin", "Zmodem"),
            (["k", "ry"], ["sb", "data.bin"], "data.bin", "Ymodem"),
            (["k", "rx", "got.bin"], ["sx", "data.bin"], "got.bin", "Xmodem"),
        ]
        self.expect_stalled_downloads_kept(cases, shell=False)

    def test_a_vanished_sender_ends_the_download_after_25_silent_seconds(self):
        proc, near = self.start_vanishing(["k", "rz", "r"], ["sz", "data.bin"], None,
                                          os.path.join(self.root, "default"))
        out = self.finish(proc)
        self.assertEqual(proc.returncode, 1, out)
        self.assertIn("failed: the far end stopped sending (no new data for 25 s).", out)
        self.assertEqual(os.listdir(near), ["data.bin.part"])

    def test_a_sender_killed_midway_ends_the_download_though_its_shell_talks_on(self):
        # The far end's shell answers every retry of the receiver, so the
        # line is never quiet; what counts is that no new data arrives.
        cases = [
            (["k", "rz", "r"], ["sz", "data.bin"], "data.bin", "Zmodem"),
            (["k", "ry"], ["sb", "-k", "data.bin"], "data.bin", "Ymodem"),
            (["k", "rx", "got.bin"], ["sx", "data.bin"], "got.bin", "Xmodem"),
        ]
        self.expect_stalled_downloads_kept(cases, shell=True)

    def test_an_upload_the_receiver_never_confirms_ends_and_says_so(self):
        # rb has the whole file, but its answers after it never arrive.
        self.put(self.near, "data.bin")
        self.line.start_far([sys.executable, DEAF_RECEIVER, str(SIZE), "rb"], self.far)
        proc = self.start_pcz(["1", "19200", "d", "sy", "data.bin"], {"ORVANE_PCZ_CONFIRM": "2"})
        out = self.finish(proc)
        self.assertEqual(proc.returncode, 1, out)
        self.assertIn("pcz: Ymodem upload of data.bin not confirmed: the whole file was sent;"
                      " the receiver did not confirm (no answer for 2 s).", out)

    def test_a_confirmed_upload_is_not_cut_short_by_a_short_wait_for_the_answer(self):
        # lrzsz's own pauses at a file's end last a second each.
        cases = [("sz", ["rz"], "Zmodem"), ("sy", ["rb"], "Ymodem"),
                 ("sx", ["rx", "-c", "data.bin"], "Xmodem")]
        for letters, far_argv, protocol in cases:
            with self.subTest(protocol=protocol):
                self.tearDown()
                self.setUp()
                self.put(self.near, "data.bin")
                status, out, far_status, far_err = self.transfer(
                    ["1", "19200", "d", letters, "data.bin"], far_argv,
                    {"ORVANE_PCZ_CONFIRM": "3"})
                self.assertEqual(status, 0, out + far_err)
                self.assertIn("pcz: %s upload of data.bin succeeded." % protocol, out)
                self.assertSame(os.path.join(self.far, "data.bin"))

    def download_into(self, path, words, far_argv):
        """A download with `path` as the configured download path."""
        return self.transfer(["1", "2400", "d"] + words, far_argv,
                             {"ORVANE_DOWNLOAD_PATH": path})

    def test_downloads_land_in_the_configured_folder(self):
        # With or without the closing slash, absolute or from the current
        # folder; the Xmodem word is the path and the typed name, joined.
        cases = [
            ("Zmodem", ["k", "rz", "r"], ["sz", "data.bin"], "/", "data.bin"),
            ("Ymodem", ["k", "ry"], ["sb", "data.bin"], "", "data.bin"),
            ("Xmodem", ["k", "rx", None], ["sx", "data.bin"], "/", "got.bin"),
            ("Xmodem 1K", ["k", "r1", None], ["sx", "-k", "data.bin"], "", "got.bin"),
            ("Zmodem", ["k", "rz", "r"], ["sz", "data.bin"], "relative", "data.bin"),
        ]
        for protocol, words, far_argv, end, name in cases:
            with self.subTest(protocol=protocol, end=end):
                self.tearDown()
                self.setUp()
                folder = os.path.join(self.near, "my dl")
                os.mkdir(folder)
                path = "my dl/" if end == "relative" else folder + end
                words = [path + name if w is None else w for w in words]
                self.put(self.far, "data.bin")
                status, out, far_status, far_err = self.download_into(path, words, far_argv)
                self.assertEqual(status, 0, out + far_err)
                self.assertIn("succeeded.", out)
                self.assertSame(os.path.join(folder, name))
                self.assertEqual(os.listdir(folder), [name])
                self.assertEqual(os.listdir(self.near), ["my dl"])
                if protocol in ("Zmodem", "Ymodem"):
                    self.assertIn(" bps into %s" % path, out)

    def test_a_missing_download_folder_is_reported_before_the_transfer_starts(self):
        missing = os.path.join(self.near, "nowhere") + "/"
        a_file = os.path.join(self.near, "plain")
        with open(a_file, "wb") as f:
            f.write(b"x")
        cases = [
            (missing, ["k", "rz", "r"], "does not exist"),
            (missing, ["k", "ry"], "does not exist"),
            (missing, ["k", "rx", missing + "got.bin"], "does not exist"),
            (missing[:-1], ["k", "r1", missing[:-1] + "got.bin"], "does not exist"),
            (a_file, ["k", "rz", "r"], "is not a folder"),
        ]
        for path, words, why in cases:
            with self.subTest(words=words, path=path):
                status, out = run_pcz(["1", "2400", "d"] + words, self.near, self.line.slave,
                                      env_extra={"ORVANE_DOWNLOAD_PATH": path})
                self.assertEqual(status, 1, out)
                self.assertIn("pcz: the download folder %s %s" % (path, why), out)
                self.assertIn("pcz: transfer failed.", out)
                # Nothing started: no receiver woke the far end.
                self.assertNotIn(" bps", out)
                self.assertNotIn("receive", out)
                self.assertEqual(sorted(os.listdir(self.near)), ["plain"])

    def test_a_dos_download_path_keeps_the_current_folder(self):
        dos = "C:\\DOWNLOAD\\"
        cases = [
            (["k", "rz", "r"], ["sz", "data.bin"], "data.bin"),
            (["k", "rx", dos + "B.ZIP"], ["sx", "data.bin"], dos + "B.ZIP"),
        ]
        for words, far_argv, name in cases:
            with self.subTest(words=words):
                self.tearDown()
                self.setUp()
                self.put(self.far, "data.bin")
                status, out, _, far_err = self.download_into(dos, words, far_argv)
                self.assertEqual(status, 0, out + far_err)
                self.assertNotIn(" into ", out)
                self.assertEqual(os.listdir(self.near), [name])
                self.assertSame(os.path.join(self.near, name))

    def test_sender_names_with_control_characters_arrive_with_underscores(self):
        sent = "ev\x1b[2Jil\nna\x07me"
        safe = "ev_[2Jil_na_me"
        cases = [
            (["k", "rz", "r"], "sz", [], safe),
            (["k", "ry"], "sb", [], safe),
            # The name it would take is there already: it gets a new one.
            (["k", "rz", "r"], "sz", [safe], safe + ".0"),
        ]
        for words, sender, present, stored in cases:
            with self.subTest(sender=sender, present=present):
                self.tearDown()
                self.setUp()
                self.put(self.far, sent)
                for name in present:
                    with open(os.path.join(self.near, name), "wb") as f:
                        f.write(b"mine")
                status, out, far_status, far_err = self.transfer(["1", "2400", "d"] + words,
                                                                 [sender, sent])
                self.assertEqual(status, 0, out + far_err)
                self.assertIn("Receiving: %s\n" % safe, out)
                self.assertIn("succeeded. Received: " + stored, out)
                self.assertNotIn("\x1b", out)
                self.assertNotIn("\x07", out)
                self.assertEqual(sorted(os.listdir(self.near)), sorted(present + [stored]))
                self.assertSame(os.path.join(self.near, stored))
                for name in present:
                    with open(os.path.join(self.near, name), "rb") as f:
                        self.assertEqual(f.read(), b"mine")

    def test_the_terminal_ending_ends_pcz_and_lrzsz(self):
        # SIGTERM and SIGHUP as the terminal sends them; SIGKILL when pcz
        # itself is killed: lrzsz never stays behind.
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                self.tearDown()
                self.setUp()
                self.line.start_far(["sleep", "30"], self.far)
                proc = self.start_pcz(["1", "2400", "d", "k", "rz", "r"])
                self.read_until(proc, "waiting to receive")
                receivers = children(proc.pid)
                self.assertEqual(len(receivers), 1)
                os.kill(proc.pid, sig)
                self.finish(proc)
                deadline = time.monotonic() + PATIENCE
                while running(receivers[0]):
                    self.assertLess(time.monotonic(), deadline, "lrzsz outlived pcz")
                    time.sleep(0.05)

    def test_failed_xmodem_download_keeps_the_file_it_was_to_replace(self):
        with open(os.path.join(self.near, "keep.bin"), "wb") as f:
            f.write(b"mine")
        self.line.start_far(["sleep", "30"], self.far)
        proc = self.start_pcz(["1", "2400", "d", "k", "rx", "keep.bin"])
        out = self.interrupt(proc, "ready to receive")
        self.assertEqual(proc.returncode, 1, out)
        self.assertIn("pcz: Xmodem download of keep.bin failed", out)
        self.assertEqual(os.listdir(self.near), ["keep.bin"])
        with open(os.path.join(self.near, "keep.bin"), "rb") as f:
            self.assertEqual(f.read(), b"mine")

    def test_xmodem_download_replaces_the_named_file(self):
        with open(os.path.join(self.near, "keep.bin"), "wb") as f:
            f.write(b"mine")
        self.put(self.far, "data.bin")
        status, out, _, far_err = self.transfer(["1", "2400", "d", "k", "r1", "keep.bin"],
                                                ["sx", "-k", "data.bin"])
        self.assertEqual(status, 0, out + far_err)
        self.assertSame(os.path.join(self.near, "keep.bin"))
        self.assertEqual(os.listdir(self.near), ["keep.bin"])
        self.assertEqual(os.stat(os.path.join(self.near, "keep.bin")).st_mode & 0o777,
                         0o666 & ~current_umask())

    def test_xmodem_download_into_a_missing_folder_fails_at_once(self):
        status, out = run_pcz(["1", "2400", "d", "k", "rx", "nowhere/x.bin"], self.near,
                              self.line.slave)
        self.assertEqual(status, 1, out)
        self.assertIn("cannot write nowhere/x.bin", out)


class CommandLines(unittest.TestCase):
    """Anything but the menus' command lines gets the usage and status 2;
    with no line there is nothing to transfer on, and one line says so."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvane-pcz-")
        with open(os.path.join(self.root, "a.bin"), "wb") as f:
            f.write(b"x" * 10)
        self.line = LinePeer()

    def tearDown(self):
        self.line.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def test_refused(self):
        cases = [
            ([], "com1"),
            (["1", "2400", "d", "sz"], "com1"),              # no file word
            (["1", "2400", "d", "sz", ""], "com1"),          # empty file name
            (["2", "2400", "d", "sz", "a.bin"], "com1"),     # not the open port
            (["3", "2400", "d", "sz", "a.bin"], "com1"),
            (["com1", "2400", "d", "sz", "a.bin"], "com1"),
            (["1", "4000001", "d", "sz", "a.bin"], "com1"),  # no such speed
            (["1", "fast", "d", "sz", "a.bin"], "com1"),
            (["1", "2400", "x", "sz", "a.bin"], "com1"),
            (["1", "2400", "d", "sq", "a.bin"], "com1"),
            (["1", "2400", "d", "sz", "a.bin", "b"], "com1"),
            (["1", "2400", "d", "k", "rz"], "com1"),
            (["1", "2400", "d", "k", "rz", "x"], "com1"),
            (["1", "2400", "d", "k", "ry", "a"], "com1"),
            (["1", "2400", "d", "k", "rx"], "com1"),
            (["1", "2400", "d", "k", "rx", ""], "com1"),
            (["1", "2400", "d", "k", "sz", "a.bin"], "com1"),
        ]
        for args, port in cases:
            with self.subTest(args=args, port=port):
                status, out = run_pcz(args, self.root, self.line.slave, port=port)
                self.assertEqual(status, 2, out)
                self.assertIn("usage: pcz", out)

    def test_port_names_match_in_any_case(self):
        # COM2 open, port digit 2: accepted; the missing file fails the send.
        status, out = run_pcz(["2", "2400", "d", "sz", "missing.bin"], self.root,
                              self.line.slave, port="COM2")
        self.assertEqual(status, 1, out)
        self.assertIn("cannot send missing.bin", out)
        self.assertIn("transfer failed.", out)

    def test_without_a_line_one_line_says_so(self):
        # No line open (the terminal names none), or none on the descriptor.
        cases = [
            (["1", "2400", "d", "sz", "a.bin"], None, True, {}),
            ([], None, True, {}),
            (["1", "2400", "d", "sz", "a.bin"], "com1", False, {}),
            (["1", "2400", "d", "sz", "a.bin"], "com1", True, {"ORVANE_LINE_FD": "3x"}),
        ]
        for args, port, line_on_3, env in cases:
            with self.subTest(args=args, port=port, line_on_3=line_on_3, env=env):
                status, out = run_pcz(args, self.root, self.line.slave if line_on_3 else None,
                                      port=port, env_extra=env)
                self.assertEqual(status, 2, out)
                self.assertNotIn("usage", out)
                self.assertEqual(out.count("\n"), 1, out)
                self.assertRegex(out, "no serial line is open|serial line is not available")


class DisplayStandIns(unittest.TestCase):
    def run_helper(self, argv):
        proc = subprocess.run([os.path.join(HELPER_DIR, argv[0])] + argv[1:],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=10)
        return proc.returncode, proc.stdout

    def test_vix3com(self):
        self.assertEqual(self.run_helper(["vix3com.com"]), (0, b""))

    def test_mode(self):
        self.assertEqual(self.run_helper(["MODE", "CO80"]), (0, b""))
        for argv in (["MODE"], ["MODE", "CO40"], ["MODE", "CO80", "x"]):
            with self.subTest(argv=argv):
                status, out = self.run_helper(argv)
                self.assertNotEqual(status, 0)
                self.assertIn(b"usage: MODE CO80", out)


if __name__ == "__main__":
    if not os.path.isfile(PCZ):
        sys.exit("ORVANE_HELPER_DIR must name the folder that holds pcz")
    unittest.main(verbosity=2)
