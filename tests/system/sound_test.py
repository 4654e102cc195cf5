"""The real program sounds what the line sends: an ANSI music sequence is
played while music is on in qxcfg.dat and swallowed while it is off; the
bell sounds either way; a key stops a long tune and is handled at once; the
sound library is mapped only once a sound plays. SDL's disk audio driver
writes the samples the sound device would have played into a file, which is
read back."""
import array
import ctypes
import ctypes.util
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import threading
import time
import tty
import unittest

PROGRAM = os.path.abspath(os.environ.get("ORVANE_PROGRAM", "")) if os.environ.get("ORVANE_PROGRAM") else ""
RATE = 48000
TUNE = b"\x1b[MFT240L8O4CEG\x0e"  # three notes of 125 ms, sounding 7/8
LONG_TUNE = b"\x1b[MF" + b"C" * 4000 + b"\x0e"  # 33 minutes of quarter notes
F7 = b"\x1b[18~"


def sdl_has_disk_driver():
    name = ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0"
    try:
        sdl = ctypes.CDLL(name)
    except OSError:
        return False
    sdl.SDL_GetAudioDriver.restype = ctypes.c_char_p
    return any(sdl.SDL_GetAudioDriver(i) == b"disk" for i in range(sdl.SDL_GetNumAudioDrivers()))


def spans(samples, threshold=0.02 * 32768, join=RATE // 1000):
    """(begin, end) sample ranges where the sound is above the threshold."""
    found = []
    for i, s in enumerate(samples):
        if abs(s) <= threshold:
            continue
        if found and i - found[-1][1] < join:
            found[-1][1] = i + 1
        else:
            found.append([i, i + 1])
    return found


def pitch(samples, span):
    crossings = [i for i in range(span[0] + 1, span[1])
                 if samples[i - 1] < 0 <= samples[i]]
    if len(crossings) < 2:
        return 0.0
    return RATE * (len(crossings) - 1) / (crossings[-1] - crossings[0])


class Terminal:
    """orvane on a pty of 80 x 25, its com1 a second pty whose far end the
    test holds, its sound going to a file."""

    def __init__(self, root, music):
        with open(os.path.join(root, "qxcfg.dat"), "wb") as f:
            f.write(b'%d,"2400","com1","N","8","1","C:\\DOWNLOAD\\",""\r\n' % music)
        self.audio = os.path.join(root, "audio.raw")
        self.line, line_slave = os.openpty()
        tty.setraw(line_slave)
        self.line_slave = line_slave
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8",
                   ORVANE_COM1=os.ttyname(line_slave), SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=self.audio)
        self.pid, self.screen = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(root)
                os.execve(PROGRAM, [PROGRAM], env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.screen, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.from_line = b""
        self.shown = b""
        self.splash_drawn = threading.Event()
        self._stop = False
        self._drain = threading.Thread(target=self._drain_screen, daemon=True)
        self._drain.start()

    def _drain_screen(self):
        while not self._stop:
            ready, _, _ = select.select([self.screen], [], [], 0.1)
            if ready:
                try:
                    data = os.read(self.screen, 65536)
                except OSError:
                    return
                if not data:
                    return
                self.shown = (self.shown + data)[-4096:]
                if b"shareware" in self.shown:
                    self.splash_drawn.set()

    def keys(self, data):
        os.write(self.screen, data)

    def wait_for_line(self, text, timeout=10):
        end = time.monotonic() + timeout
        while text not in self.from_line:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("the line never got %r (got %r); the screen's last output: %r"
                                     % (text, self.from_line, self.shown[-600:]))
            ready, _, _ = select.select([self.line], [], [], left)
            if ready:
                self.from_line += os.read(self.line, 4096)

    def send(self, data):
        os.write(self.line, data)

    def wait_until(self, condition, what, timeout=10):
        end = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > end:
                raise AssertionError("never: " + what)
            time.sleep(0.02)

    def maps_sound_library(self):
        with open("/proc/%d/maps" % self.pid) as f:
            return "libSDL2" in f.read()

    def sound_started(self):
        return os.path.exists(self.audio) and os.path.getsize(self.audio) > 0

    def exit_status(self):
        """The exit status once the program has ended by itself, else None."""
        pid, status = os.waitpid(self.pid, os.WNOHANG)
        if not pid:
            return None
        self._stop = True
        self.ended = os.waitstatus_to_exitcode(status)
        return self.ended

    def finish(self, timeout=10):
        """Ends the program the orderly way (SIGTERM), so the sound device is
        closed and its file complete; returns the exit status."""
        os.kill(self.pid, signal.SIGTERM)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self._stop = True
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        raise AssertionError("orvane did not end after SIGTERM")

    def samples(self):
        data = array.array("h")
        if os.path.exists(self.audio):
            with open(self.audio, "rb") as f:
                data.frombytes(f.read())
        if sys.byteorder == "big":
            data.byteswap()
        return data

    def close(self):
        self._stop = True
        for fd in (self.screen, self.line, self.line_slave):
            try:
                os.close(fd)
            except OSError:
                pass


def started(terminal):
    if not terminal.splash_drawn.wait(10):
        raise AssertionError("the splash screen never came")
    terminal.keys(b" ")  # past the splash screen
    terminal.wait_for_line(b"ate1")


@unittest.skipUnless(os.access(PROGRAM, os.X_OK), "ORVANE_PROGRAM is not an executable")
@unittest.skipUnless(sdl_has_disk_driver(), "SDL2 has no disk audio driver here")
class Sound(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvane-sound-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_terminal(self, music, received, sounds):
        """The samples once `sounds` separate sounds have begun (the last
        one completes as the program ends)."""
        terminal = Terminal(self.root, music)
        try:
            started(terminal)
            terminal.send(received)
            terminal.wait_until(lambda: len(spans(terminal.samples())) >= sounds,
                                "%d sounds played" % sounds)
            self.assertEqual(terminal.finish(), 128 + signal.SIGTERM)
            return terminal.samples()
        finally:
            terminal.close()

    def test_music_on_plays_the_tune(self):
        samples = self.run_terminal(1, TUNE, 3)
        found = spans(samples)
        self.assertEqual(len(found), 3, found)
        for span, hertz in zip(found, (523.3, 659.3, 784.0)):
            self.assertAlmostEqual(pitch(samples, span), hertz, delta=hertz * 0.005)
            self.assertAlmostEqual((span[1] - span[0]) / RATE, 0.1104, delta=0.003)
        self.assertAlmostEqual((found[2][0] - found[0][0]) / RATE, 0.25, delta=0.002)

    def test_a_key_stops_a_long_tune_and_is_handled_at_once(self):
        for key, ends in ((b"x", False), (F7, True)):
            with self.subTest(key=key):
                terminal = Terminal(self.root, 1)
                try:
                    started(terminal)
                    terminal.send(LONG_TUNE + b"after")
                    terminal.wait_until(terminal.sound_started, "the tune began")
                    terminal.keys(key)
                    if ends:
                        terminal.wait_until(lambda: terminal.exit_status() is not None,
                                            "F7 ended the program")
                        self.assertEqual(terminal.ended, 0)
                    else:
                        terminal.wait_for_line(b"x")
                        self.assertEqual(terminal.finish(), 128 + signal.SIGTERM)
                    sounded = sum(end - begin for begin, end in spans(terminal.samples()))
                    self.assertLess(sounded / RATE, 30)
                finally:
                    terminal.close()

    def test_the_sound_library_is_mapped_once_a_sound_plays(self):
        terminal = Terminal(self.root, 1)
        try:
            started(terminal)
            self.assertFalse(terminal.maps_sound_library())
            terminal.send(b"\x07")
            terminal.wait_until(terminal.maps_sound_library, "the bell mapped the library")
            self.assertEqual(terminal.finish(), 128 + signal.SIGTERM)
        finally:
            terminal.close()

    def test_music_off_swallows_the_tune_but_the_bell_sounds(self):
        samples = self.run_terminal(0, TUNE + b"\x07", 1)
        found = spans(samples)
        self.assertEqual(len(found), 1, found)
        self.assertAlmostEqual(pitch(samples, found[0]), 3140, delta=3140 * 0.005)
        self.assertAlmostEqual((found[0][1] - found[0][0]) / RATE, 0.0697, delta=0.003)


if __name__ == "__main__":
    unittest.main()
