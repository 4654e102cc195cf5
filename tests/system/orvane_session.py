"""Runs a program in its own tmux server, sized 80 x 25, with COM1 on a pty
whose other side the test holds (acting as the modem)."""
import os
import shlex
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

CONFIG = b'0,"2400","com1","N","8","1","",""\r\n'
# What the program sends on the line as it opens it: the modem strings.
OPENING = b"\r\rATE1\r\rate1\r\r"


def _session_members(session):
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: state, ppid, pgrp, session.
        if int(fields[3]) == session and fields[0] != "Z":
            members.append(int(entry))
    return members


class Session:
    def __init__(self, program, args=(), config=CONFIG, env=None, term="tmux-256color",
                 com1=None, width=80, height=25, record=False, files=None, folder=None):
        self.socket = "orvane-test-" + uuid.uuid4().hex[:10]
        # A folder given is another session's, which also removes it.
        self.owns_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="orvane-test-")
        if config is not None:
            with open(os.path.join(self.folder, "qxcfg.dat"), "wb") as f:
                f.write(config)
        # Other files the program finds in its folder: name -> bytes.
        for name, data in (files or {}).items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        self.master, slave = os.openpty()
        self.device = os.ttyname(slave)
        os.close(slave)
        self.received = b""
        self.hung_up = False
        variables = {"TERM": term, "ORVANE_COM1": com1 or self.device, "LANG": "C.UTF-8",
                     "LC_ALL": "C.UTF-8", "HOME": self.folder}
        variables.update(env or {})
        command = ["env"] + ["%s=%s" % kv for kv in variables.items()] + [program] + list(args)
        # A shell around the program notes the terminal's modes before and
        # after it, and its exit status, and then keeps the pane alive.
        script = ("stty -g > .stty-before; %s; echo $? > .status; stty -g > .stty-after; "
                  "exec sleep 600" % shlex.join(command))
        if record:
            # Everything the program writes to the terminal is kept: the
            # shell waits for a line until the pane's output goes to a file.
            script = "read go; " + script
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", str(width),
                  "-y", str(height), "-c", self.folder, "-e", "SHELL=/bin/sh",
                  shlex.join(["sh", "-c", script]))
        if record:
            self.tmux("pipe-pane", "-t", "t", "-O",
                      "cat > " + shlex.quote(os.path.join(self.folder, ".output")))
            self.keys("Enter")

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket] + list(args), capture_output=True,
                                text=True)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (args, result.stderr))
        return result.stdout

    def close(self):
        # Everything the pane ran shares its session; whatever outlives the
        # server's hang-up for long (a sanitizer's exit-time check can stall
        # on a vanished terminal) is killed, so no test leaves a process
        # behind to load the machine.
        session = None
        try:
            session = os.getsid(int(self.tmux("display-message", "-p", "-t", "t",
                                              "#{pane_pid}", check=False).strip()))
        except (ValueError, OSError):
            pass
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        if session is not None:
            end = time.time() + 2
            while _session_members(session) and time.time() < end:
                time.sleep(0.05)
            for pid in _session_members(session):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        try:
            os.close(self.master)
        except OSError:
            pass
        if self.owns_folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    # The screen.
    def screen(self, escapes=False):
        args = ["capture-pane", "-p", "-t", "t"] + (["-e"] if escapes else [])
        return self.tmux(*args)

    def rows(self):
        return self.screen().split("\n")

    def output(self):
        """The bytes the pane has shown so far (a recording session)."""
        try:
            with open(os.path.join(self.folder, ".output"), "rb") as f:
                return f.read()
        except OSError:
            return b""

    def wait_output(self, test, timeout=10.0, what=""):
        _wait(lambda: test(self.output()), timeout,
              lambda: "the terminal never got %s; it got %r" % (what or test, self.output()[-400:]))
        return self.output()

    def wait_for(self, test, timeout=10.0, escapes=False, what=""):
        """Polls the screen until test(screen) holds; returns the screen."""
        end = time.time() + timeout
        while True:
            shown = self.screen(escapes)
            if (test(shown) if callable(test) else test in shown):
                return shown
            if time.time() > end:
                raise AssertionError("screen never showed %s:\n%s" % (what or test, shown))
            time.sleep(0.02)

    def pane(self, name):
        return self.tmux("display-message", "-p", "-t", "t", "#{%s}" % name).strip()

    def file(self, name):
        try:
            with open(os.path.join(self.folder, name)) as f:
                return f.read()
        except OSError:
            return None

    def wait_dead(self, timeout=10.0):
        """Waits for the program to end; returns its exit status."""
        _wait(lambda: self.file(".stty-after"), timeout,
              lambda: "the program did not end:\n" + self.screen())
        return int(self.file(".status"))

    def alive(self):
        return self.file(".status") is None

    def terminal_as_found(self):
        """The terminal's modes, the screen and the cursor are as before."""
        return (self.file(".stty-before") == self.file(".stty-after") and
                self.pane("alternate_on") == "0" and self.pane("cursor_flag") == "1" and
                self.pane("keypad_cursor_flag") == "0")

    def pid(self):
        shell = int(self.pane("pane_pid"))
        with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
            return int(f.read().split()[0])

    def main_thread_state(self):
        """The program's main thread: "S" asleep, "R" running, ..."""
        with open("/proc/%d/stat" % self.pid()) as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def wait_asleep(self, timeout=5.0):
        """Waits until the program's main thread is seen asleep ten times in
        a row, 10 ms apart; a program that spins never is."""
        def asleep_throughout():
            for _ in range(10):
                if self.main_thread_state() != "S":
                    return False
                time.sleep(0.01)
            return True
        _wait(asleep_throughout, timeout, lambda: "the program never slept; it is %s" %
              self.main_thread_state())

    def wait_for_sleep(self, timeout=10.0):
        """Waits for a sleep(1) below the program to be asleep, past its own
        start-up (which opens files of its own); its pid."""
        return _wait(self._sleeping_child, timeout,
                     lambda: "no sleep ever slept below the program")

    def _sleeping_child(self):
        for pid in descendants(self.pid()):
            try:
                with open("/proc/%d/comm" % pid) as f:
                    name = f.read().strip()
                with open("/proc/%d/wchan" % pid) as f:
                    waiting_in = f.read()
            except OSError:
                continue
            if name == "sleep" and "nanosleep" in waiting_in:
                return pid
        return None

    def wait_child_gone(self, pid, timeout=10.0):
        _wait(lambda: pid not in descendants(self.pid()), timeout,
              lambda: "process %d never ended" % pid)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def to_terminal(self):
        """Past the splash screen to the terminal, once the line has carried
        the modem strings; the session."""
        self.wait_for("Press Any Key")
        self.keys("x")
        self.expect_bytes(OPENING)
        self.wait_for("Echo ON")
        return self

    def dial(self, port):
        """On the built-in modem: past the splash screen, and the call to a
        telnet BBS on 127.0.0.1 typed once the modem has answered."""
        self.wait_for("Press Any Key")
        self.keys("x")
        self.wait_for("OK")
        self.type("ATDT 127.0.0.1:%d" % port)
        self.keys("Enter")

    def type(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)

    def paste(self, text):
        """Types text of any length, as a paste into the pane."""
        path = os.path.join(self.folder, ".paste")
        with open(path, "w") as f:
            f.write(text)
        self.tmux("load-buffer", path)
        self.tmux("paste-buffer", "-d", "-t", "t")

    # The peer side of COM1.
    def pump(self, timeout=0.0):
        """Reads what the line has sent so far; True while the line is held."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 4096)
        except OSError:
            data = b""
        if not data:
            self.hung_up = True
            time.sleep(0.01)
            return False
        self.received += data
        return True

    def expect_bytes(self, wanted, timeout=10.0):
        _wait(lambda: wanted in self.received, timeout,
              lambda: "line never carried %r; it carried %r" % (wanted, self.received),
              self._pump_a_moment)
        return self.received

    def wait_line_opened(self, timeout=10.0):
        _wait(lambda: self.received, timeout,
              lambda: "the line was never opened:\n" + self.screen(), self._pump_a_moment)

    def wait_hang_up(self, timeout=10.0):
        """Waits until the line's far side sees it closed. The last bytes
        written before the close may come after the close is seen: wait for
        them with expect_bytes, which reads on past the hang-up."""
        _wait(lambda: self.hung_up, timeout, lambda: "the line stayed open",
              self._pump_a_moment)

    def _pump_a_moment(self):
        self.pump(0.02)

    def send(self, data):
        view = memoryview(data)
        while view:
            _, ready, _ = select.select([], [self.master], [], 5)
            if not ready:
                raise AssertionError("the line took nothing for 5 s")
            n = os.write(self.master, view)
            view = view[n:]

    def signal(self, number=signal.SIGTERM):
        os.kill(self.pid(), number)


def _wait(holds, timeout, failure, step=lambda: time.sleep(0.02)):
    """Steps until holds() gives something true, and returns it; past the
    timeout, fails with failure()."""
    end = time.time() + timeout
    while True:
        held = holds()
        if held:
            return held
        if time.time() > end:
            raise AssertionError(failure())
        step()


def descriptors(pid):
    """The open descriptors of a process: number -> what it names."""
    folder = "/proc/%d/fd" % pid
    held = {}
    for entry in os.listdir(folder):
        try:
            held[int(entry)] = os.readlink(os.path.join(folder, entry))
        except OSError:
            pass
    return held


def _children(pid):
    found = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


def descendants(pid):
    every, waiting = [], [pid]
    while waiting:
        children = _children(waiting.pop())
        every += children
        waiting += children
    return every


def status_row(screen):
    return screen.split("\n")[0]


ELAPSED = re.compile(r"\| (\d\d:\d\d:\d\d) \|\s?(-?[\d.E+-]+)")
