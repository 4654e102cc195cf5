"""Orvane beside other serial terminals, each in its own tmux 80 x 25 with its
line on a pty that this script holds, in one run:

  stream    the same ANSI art (1 MB and 16 MB, cut where orvane-ansi stops) is
            written to each program's line as fast as the pty takes it; the
            time runs until the end mark is on the tmux screen. Orvane's final
            screen is compared with orvane-ansi --rows 25 of the same bytes.
  per byte  Orvane's main thread: CPU time and wall time of the 16 MB stream
            per received byte (one byte is one pass of the terminal loop).
  idle      CPU use of every program over the same quiet seconds, side by side.
  memory    resident memory (VmRSS) after the 16 MB stream.
  keys      Orvane: a key from its terminal to the line, on a direct pty.
  echo      Orvane and picocom: one byte from a quiet line to the screen (the
            remote echo of a typed key), median and max, on a direct pty.
  passes/s  bench_core: terminal-loop passes a second on the simulated host.

minicom (with colours), picocom and cat are run when installed; picocom and
cat leave all emulation to tmux.

Usage: side_by_side.py ORVANE ORVANE_ANSI [BENCH_CORE] [ART_FOLDER]
         [--also LABEL=PATH]... [--idle SECONDS] [--sizes MB,MB] [--latency-only]
--also races another orvane build (an older one, say) in the same run;
--latency-only measures only the key and echo latencies (no art needed)."""
import argparse
import json
import os
import pty
import random
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "system"))
from orvane_session import CONFIG  # noqa: E402
from screen_cells import art_files, art_stream, cells, differences  # noqa: E402

OPENING = b"\r\rATE1\r\rate1\r\r"
MARK = "orvane-bench-end-of-stream"
TAIL = ("\x1b[0m\r\n" + MARK).encode()
MB = 1 << 20


def cpu_seconds(pid, task=None):
    """CPU time of the process's threads (or of one), in nanosecond steps."""
    total = 0
    tasks = [str(task)] if task else os.listdir("/proc/%d/task" % pid)
    for t in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def status_kb(pid, field):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Terminal:
    """One program in its own tmux server, 80 x 25, its line on a pty."""

    def __init__(self, label, argv_for_device, env=None, ready=None):
        self.label = label
        self.folder = tempfile.mkdtemp(prefix="orvane-bench-")
        with open(os.path.join(self.folder, "qxcfg.dat"), "wb") as f:
            f.write(CONFIG)
        self.master, slave = os.openpty()
        self.device = os.ttyname(slave)
        os.close(slave)
        self.socket = "orvane-bench-" + uuid.uuid4().hex[:10]
        variables = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                     "HOME": self.folder}
        variables.update(env or {})
        variables = {k: v.replace("{device}", self.device) for k, v in variables.items()}
        argv = [a.replace("{device}", self.device) for a in argv_for_device]
        command = "exec env %s %s" % (
            " ".join(shlex.quote("%s=%s" % kv) for kv in variables.items()), shlex.join(argv))
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
                  "-c", self.folder, "-e", "SHELL=/bin/sh", command)
        self.pid = int(self.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").strip())
        self.reading = True
        self.answers = 0
        self.reader = threading.Thread(target=self.drain, daemon=True)
        self.reader.start()
        self.ready = ready

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), capture_output=True,
                              text=True).stdout

    def screen(self, escapes=False):
        # With colours, trailing blanks are kept: they may have a background.
        return self.tmux("capture-pane", "-p", "-t", "t", *(["-e", "-N"] if escapes else []))

    def wait_for(self, test, timeout, escapes=False, every=0.02):
        end = time.time() + timeout
        while True:
            shown = self.screen(escapes)
            if test(shown):
                return True
            if time.time() > end:
                return False
            time.sleep(every)

    def drain(self):
        """What the program sends on its line is read and dropped."""
        while self.reading:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.05)
                if ready:
                    self.answers += len(os.read(self.master, 65536))
            except OSError:
                time.sleep(0.05)

    def holds_device(self):
        try:
            for fd in os.listdir("/proc/%d/fd" % self.pid):
                if os.readlink("/proc/%d/fd/%s" % (self.pid, fd)) == self.device:
                    return True
        except OSError:
            pass
        return False

    def start(self):
        if self.ready:
            return self.ready(self)
        end = time.time() + 10
        while not self.holds_device() and time.time() < end:
            time.sleep(0.02)
        time.sleep(0.5)  # its own opening screen drawn
        return self.holds_device()

    def send(self, data):
        view = memoryview(data)
        while view:
            _, ready, _ = select.select([], [self.master], [], 5)
            if not ready:
                raise RuntimeError("%s: the line took nothing for 5 s" % self.label)
            view = view[os.write(self.master, view[:65536]):]

    def close(self):
        self.reading = False
        self.reader.join()
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        try:
            os.kill(self.pid, signal.SIGKILL)
        except OSError:
            pass
        os.close(self.master)
        shutil.rmtree(self.folder, ignore_errors=True)


def orvane_ready(t):
    ok = t.wait_for(lambda s: "Press Any Key" in s, 10)
    t.tmux("send-keys", "-t", "t", "x")
    return ok and t.wait_for(lambda s: "Echo ON" in s, 10)


def rivals():
    """The other programs that are installed, as (label, argv); {device} is
    the line. minicom with colours; picocom and cat emulate nothing."""
    found = []
    if shutil.which("minicom"):
        found.append(("minicom", ["minicom", "-o", "-c", "on", "-b", "115200", "-D", "{device}"]))
    if shutil.which("picocom"):
        found.append(("picocom", ["picocom", "-q", "-b", "115200", "{device}"]))
    found.append(("cat", ["sh", "-c", "stty -F \"$0\" raw -echo && exec cat \"$0\"", "{device}"]))
    return found


def contestants(orvanes):
    found = [(label, lambda path=path: Terminal(label, [path], {"ORVANE_COM1": "{device}"},
                                                 orvane_ready), True)
             for label, path in orvanes]
    found += [(label, lambda label=label, argv=argv: Terminal(label, argv), False)
              for label, argv in rivals()]
    return found


def expected_screen(viewer, data):
    with tempfile.NamedTemporaryFile(suffix=".ans") as f:
        f.write(data)
        f.flush()
        out = subprocess.run([viewer, "--rows", "25", f.name], capture_output=True).stdout
    return cells(out.decode("utf-8", "replace"))


def race(label, make, is_orvane, data, expected):
    """Seconds until the end mark is shown; the figures of the run."""
    t = make()
    result = {"label": label}
    try:
        if not t.start():
            result["error"] = "did not start"
            return result
        main_before = cpu_seconds(t.pid, t.pid)
        started = time.time()
        writer = threading.Thread(target=t.send, args=(data,))
        writer.start()
        shown = t.wait_for(lambda s: MARK in s, 600, every=0.01)
        done = time.time()
        writer.join()
        result["seconds"] = done - started
        if not shown:
            result["error"] = "end mark never shown"
        result["main_cpu"] = cpu_seconds(t.pid, t.pid) - main_before
        result["rss_kb"] = status_kb(t.pid, "VmRSS")
        if is_orvane:
            exact = t.wait_for(lambda s: cells(s)[1:] == expected[1:], 2, escapes=True)
            result["exact"] = exact
            if not exact:
                result["differences"] = differences(cells(t.screen(True)), expected)[:4]
    finally:
        t.close()
    return result


def idle_cpu(makers, seconds):
    """All programs at once, quiet over the same seconds: % of one core."""
    terminals = []
    try:
        for label, make, _ in makers:
            t = make()
            terminals.append((label, t, t.start()))
        time.sleep(1)
        before = {label: cpu_seconds(t.pid) for label, t, _ in terminals}
        time.sleep(seconds)
        used = {label: cpu_seconds(t.pid) - before[label] for label, t, _ in terminals}
        # Orvane's clock must still be ticking.
        ticking = {}
        for label, t, _ in terminals:
            first = t.screen().split("\n")[0]
            time.sleep(0.15)
            ticking[label] = t.screen().split("\n")[0] != first
        return {label: (used[label] / seconds * 100, ticking[label]) for label in used}
    finally:
        for _, t, _ in terminals:
            t.close()


class DirectPty:
    """A program on a pty of its own that this script holds as its terminal
    (80 x 25, no tmux between), its line on another pty held here too."""

    def __init__(self, argv, env):
        self.folder = tempfile.mkdtemp(prefix="orvane-bench-")
        with open(os.path.join(self.folder, "qxcfg.dat"), "wb") as f:
            f.write(CONFIG)
        self.line, slave = os.openpty()
        self.device = os.ttyname(slave)
        os.close(slave)
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            os.chdir(self.folder)
            os.environ.update({"TERM": "xterm-256color", "LANG": "C.UTF-8",
                               "LC_ALL": "C.UTF-8", "HOME": self.folder})
            os.environ.update({k: v.replace("{device}", self.device) for k, v in env.items()})
            argv = [a.replace("{device}", self.device) for a in argv]
            os.execvp(argv[0], argv)
        import fcntl
        import struct
        import termios
        fcntl.ioctl(self.terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    def screen_output(self, timeout):
        """What the program drew on its terminal within `timeout` seconds."""
        got = b""
        end = time.time() + timeout
        while time.time() < end:
            ready, _, _ = select.select([self.terminal], [], [], max(0, end - time.time()))
            if not ready:
                break
            try:
                got += self.read_terminal()
            except OSError:
                break
        return got

    def read_terminal(self):
        return os.read(self.terminal, 65536)

    def holds_line(self):
        try:
            return any(os.readlink("/proc/%d/fd/%s" % (self.pid, fd)) == self.device
                       for fd in os.listdir("/proc/%d/fd" % self.pid))
        except OSError:
            return False

    def opened_by_key(self):
        """Orvane: past the splash screen until the modem strings are sent."""
        self.screen_output(0.5)
        os.write(self.terminal, b"x")
        got = b""
        end = time.time() + 5
        while OPENING not in got and time.time() < end:
            ready, _, _ = select.select([self.line, self.terminal], [], [], 0.05)
            try:
                if self.line in ready:
                    got += os.read(self.line, 4096)
                if self.terminal in ready:
                    self.read_terminal()
            except OSError:  # the line is not open yet
                time.sleep(0.01)
        self.screen_output(0.3)
        return OPENING in got

    def opened_by_itself(self):
        end = time.time() + 10
        while not self.holds_line() and time.time() < end:
            self.screen_output(0.02)
        self.screen_output(0.5)
        return self.holds_line()

    def close(self):
        os.kill(self.pid, signal.SIGTERM)
        self.screen_output(0.3)
        try:
            os.kill(self.pid, signal.SIGKILL)
        except OSError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.line)
        os.close(self.terminal)
        shutil.rmtree(self.folder, ignore_errors=True)


def key_latency(orvane):
    """Orvane's terminal and line both held here, no tmux between: the
    median time from a key written to its byte on the line."""
    t = DirectPty([orvane], {"ORVANE_COM1": "{device}"})
    return keys_to_line(t, t.opened_by_key)


def key_to_line(t, key):
    """Milliseconds from `key` written to the terminal of `t` until it is on
    its line, or None when it never comes."""
    t0 = time.perf_counter()
    os.write(t.terminal, key)
    while True:
        ready, _, _ = select.select([t.line], [], [], 1)
        if not ready:
            return None
        try:
            if key in os.read(t.line, 4096):
                return (time.perf_counter() - t0) * 1000
        except OSError:
            return None


def keys_to_line(t, opened):
    """The median time from a key written to the terminal of `t` to its
    byte on the line, once `opened` says the program has opened it; `t` is
    closed afterwards."""
    return keys_to_line_in_turns([("one", t, opened)])["one"]


def keys_to_line_in_turns(programs, rounds=200):
    """Median key-to-line times of programs running side by side, the keys
    going to each in turn, so that the machine's changing pace falls on all
    alike. `programs`: (label, DirectPty, opened) triples; each is closed."""
    delays = {label: [] for label, _, _ in programs}
    try:
        ready = [(label, t) for label, t, opened in programs if opened()]
        for i in range(rounds):
            key = bytes([ord("a") + i % 26])
            for label, t in ready:
                t.screen_output(0.01)
                delay = key_to_line(t, key)
                if delay is not None:
                    delays[label].append(delay)
    finally:
        for _, t, _ in programs:
            t.close()
    return {label: statistics.median(d) if d else None for label, d in delays.items()}


# Block characters: never part of Orvane's status line or of a program's
# cursor movements. Orvane draws them in UTF-8; picocom passes them on raw.
QUIET_BYTES = b"\xb0\xb1\xb2\xdb"


def quiet_byte_latency(label, orvane=None, samples=100):
    """One byte written to a quiet line, the time until the program's
    terminal shows it; each after a pause of its own (50 to 250 ms, with the
    terminal drained), so the bytes fall anywhere in the programs' own
    rhythms, as a remote echo of a typed key does. Median and max in ms."""
    if orvane:
        t = DirectPty([orvane], {"ORVANE_COM1": "{device}"})
        ready = t.opened_by_key
    else:
        t = DirectPty(["picocom", "-q", "-b", "115200", "{device}"], {})
        ready = t.opened_by_itself
    rng = random.Random(18)
    delays = []
    try:
        if not ready():
            return None
        # Below Orvane's status line, then past its first second of activity.
        os.write(t.line, b"\r\n")
        t.screen_output(1.2)
        for i in range(samples):
            byte = QUIET_BYTES[i % len(QUIET_BYTES):][:1]
            shown = byte.decode("cp437").encode("utf-8") if orvane else byte
            t.screen_output(rng.uniform(0.05, 0.25))
            t0 = time.perf_counter()
            os.write(t.line, byte)
            got = b""
            end = t0 + 2
            while shown not in got and time.perf_counter() < end:
                ready_fds, _, _ = select.select([t.terminal], [], [], 0.5)
                if ready_fds:
                    try:
                        got += os.read(t.terminal, 65536)
                    except OSError:
                        break
            if shown in got:
                delays.append((time.perf_counter() - t0) * 1000)
    finally:
        t.close()
    if not delays:
        return None
    return {"label": label, "median": statistics.median(delays), "max": max(delays),
            "count": len(delays), "samples": samples}


def core_passes(bench_core):
    if not bench_core or not os.access(bench_core, os.X_OK):
        return {}
    out = subprocess.run([bench_core, "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         capture_output=True, text=True).stdout
    try:
        runs = json.loads(out)["benchmarks"]
    except (ValueError, KeyError):
        return {}
    return {r["name"]: r.get("passes/s", 0) for r in runs}


def quiet_latencies(orvanes):
    found = [quiet_byte_latency(label, path) for label, path in orvanes]
    if shutil.which("picocom"):
        found.append(quiet_byte_latency("picocom"))
    return [r for r in found if r]


def print_latencies(orvanes, keys, quiet):
    for label, _ in orvanes:
        if keys.get(label) is not None:
            print("%s: key to line, median %.3f ms (direct pty)" % (label, keys[label]))
    for r in quiet:
        print("%s: one byte from a quiet line to the screen, median %.3f ms, max %.3f ms "
              "(%d of %d shown; direct pty)" % (r["label"], r["median"], r["max"], r["count"],
                                                r["samples"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("orvane")
    parser.add_argument("viewer")
    parser.add_argument("bench_core", nargs="?")
    parser.add_argument("art", nargs="?",
                        default=os.path.join(HERE, "..", "..", "shared", "ansi-art"))
    parser.add_argument("--also", action="append", default=[], metavar="LABEL=PATH")
    parser.add_argument("--idle", type=float, default=10.0, metavar="SECONDS")
    parser.add_argument("--sizes", default="1,16", metavar="MB,MB")
    parser.add_argument("--latency-only", action="store_true",
                        help="only the key and quiet-line byte latencies (no art needed)")
    args = parser.parse_args()
    orvanes = [("Orvane", os.path.abspath(args.orvane))]
    for item in args.also:
        label, path = item.split("=", 1)
        orvanes.append((label, os.path.abspath(path)))
    if args.latency_only:
        print_latencies(orvanes, {label: key_latency(path) for label, path in orvanes},
                        quiet_latencies(orvanes))
        return 0
    if not art_files(args.art):
        print("side_by_side: no ANSI art folder at %s; nothing to stream" % args.art)
        return 2
    makers = contestants(orvanes)
    sizes = [int(s) for s in args.sizes.split(",")]
    streams = {}
    for size in sizes:
        data = art_stream(args.art, size * MB) + TAIL
        streams[size] = (data, expected_screen(args.viewer, data))

    results = {}
    for label, make, is_orvane in makers:
        for size in sizes:
            data, expected = streams[size]
            results[(label, size)] = race(label, make, is_orvane, data, expected)
    idle = idle_cpu(makers, args.idle)
    keys = {label: key_latency(path) for label, path in orvanes}
    quiet = quiet_latencies(orvanes)
    passes = core_passes(args.bench_core)

    biggest = max(sizes)
    reference = results[("Orvane", biggest)].get("seconds")
    print("All in tmux 80 x 25, the line a pty written as fast as it takes the bytes.")
    header = ["program"] + ["%d MB" % s for s in sizes] + [
        "%d MB vs Orvane" % biggest, "idle CPU (%g s)" % args.idle,
        "VmRSS after %d MB" % biggest]
    rows = []
    for label, _, is_orvane in makers:
        row = [label]
        for size in sizes:
            r = results[(label, size)]
            cell = "%.2f s" % r["seconds"] if "seconds" in r else "-"
            if "error" in r:
                cell += " (%s)" % r["error"]
            elif is_orvane and not r.get("exact"):
                cell += " (screen differs)"
            row.append(cell)
        r = results[(label, biggest)]
        row.append("%.2f x" % (r["seconds"] / reference) if reference and "seconds" in r
                   else "-")
        use, ticking = idle.get(label, (None, False))
        row.append("-" if use is None else "%.3f %%%s" % (use, " (clock ticks)" if
                                                          is_orvane and ticking else ""))
        row.append("%.1f MB" % (r.get("rss_kb", 0) / 1024))
        rows.append(row)
    widths = [max(len(str(x)) for x in column) for column in zip(header, *rows)]
    for row in [header, ["-" * w for w in widths]] + rows:
        print("| " + " | ".join(str(x).ljust(w) for x, w in zip(row, widths)) + " |")
    print()
    for label, _, is_orvane in makers:
        if not is_orvane:
            continue
        r = results[(label, biggest)]
        if "seconds" in r:
            print("%s, %d MB: %.0f ns of main-thread CPU and %.0f ns of wall time a received "
                  "byte (one pass each); final screen %s" % (
                      label, biggest, r["main_cpu"] / len(streams[biggest][0]) * 1e9,
                      r["seconds"] / len(streams[biggest][0]) * 1e9,
                      "equals orvane-ansi --rows 25" if r.get("exact") else "DIFFERS"))
        for line in r.get("differences", []):
            print("  " + line)
    print_latencies(orvanes, keys, quiet)
    for name, rate in passes.items():
        print("bench_core %s: %.1f M passes/s" % (name, rate / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
