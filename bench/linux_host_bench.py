"""Figures of the Linux host, measured on the real orvane:

  idle      CPU use of an idle terminal over 10 s (goal: under 1 % of a core)
  stream    1 MB of ANSI art sent by the pty peer as fast as the pty takes
            it, drawn in tmux (goal: under 2 s), the final screen compared
            with orvane-ansi --rows 25 for the same bytes (no byte lost)
  keys      a key from the terminal to the line, median (goal: under 2 ms)
  memory    resident memory after the stream (goal: under 16 MB)

Usage: linux_host_bench.py ORVANE ORVANE_ANSI [ART_FOLDER]"""
import os
import re
import pty
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "system"))
from orvane_session import CONFIG, Session  # noqa: E402

OPENING = b"\r\rATE1\r\rate1\r\r"


def cpu_seconds(pid):
    """CPU time of all the process's threads, in nanosecond steps."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def resident_kb(pid, field="VmHWM"):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def without_sauce(data):
    at = data.rfind(b"SAUCE00")
    if at >= 0 and len(data) - at == 128:
        data = data[:at]
        comment = data.rfind(b"COMNT")
        if comment >= 0 and comment > len(data) - 64 * 256 - 5:
            data = data[:comment]
    # orvane-ansi stops at the first end-of-file byte; the terminal draws it.
    cut = data.find(b"\x1a")
    if cut >= 0:
        data = data[:cut]
    return data


def art_stream(folder, size=1 << 20):
    pieces = []
    for name in sorted(os.listdir(folder)):
        if name.lower().endswith((".ans", ".asc", ".txt")) and name != "README.md":
            with open(os.path.join(folder, name), "rb") as f:
                pieces.append(without_sauce(f.read()))
    stream = b""
    while len(stream) < size:
        for piece in pieces:
            stream += piece + b"\r\n"
    return stream


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text, rows=25):
    """The screen as rows of (character, foreground, background) cells, from
    text with colour sequences; default colours as light grey on black."""
    fg, bg = 7, 0
    screen = []
    for line in text.split("\n")[:rows]:
        row = []
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                for code in [int(c) if c else 0 for c in m.group(1).split(";")]:
                    if code == 0:
                        fg, bg = 7, 0
                    elif 30 <= code <= 37:
                        fg = code - 30
                    elif code == 39:
                        fg = 7
                    elif 40 <= code <= 47:
                        bg = code - 40
                    elif code == 49:
                        bg = 0
                    elif 90 <= code <= 97:
                        fg = code - 90 + 8
                at = m.end()
                continue
            row.append((line[at], fg, bg))
            at += 1
        while row and row[-1][0] == " " and row[-1][2] == 0:
            row.pop()
        screen.append(row)
    while len(screen) < rows:
        screen.append([])
    return screen


def open_terminal(orvane):
    s = Session(orvane)
    s.wait_for("Press Any Key")
    s.keys("x")
    s.expect_bytes(OPENING)
    s.wait_for("Echo ON")
    return s


def idle(orvane):
    s = open_terminal(orvane)
    try:
        pid = s.pid()
        time.sleep(1)
        before = cpu_seconds(pid)
        time.sleep(10)
        used = cpu_seconds(pid) - before
        print("idle: %.2f %% of one core over 10 s" % (used / 10 * 100))
    finally:
        s.close()


def stream(orvane, viewer, folder):
    data = art_stream(folder)
    with tempfile.NamedTemporaryFile(suffix=".ans", delete=False) as f:
        f.write(data)
        art_file = f.name
    expected = subprocess.run([viewer, "--rows", "25", art_file], capture_output=True).stdout
    os.unlink(art_file)
    expected_rows = cells(expected.decode("utf-8", "replace"))
    s = open_terminal(orvane)
    try:
        pid = s.pid()
        # The line's answers (cursor reports) are read so the line never stalls.
        reading = [True]

        def drain():
            while reading[0]:
                s.pump(0.05)
        reader = threading.Thread(target=drain)
        reader.start()
        started = time.time()
        s.send(data)
        sent = time.time()

        def drawn(screen):
            return cells(screen)[1:] == expected_rows[1:]
        try:
            s.wait_for(drawn, timeout=30, escapes=True)
            done = time.time()
            print("stream: %d bytes drawn in %.2f s (the pty took them in %.2f s); "
                  "final screen equals orvane-ansi --rows 25, colours included" %
                  (len(data), done - started, sent - started))
        except AssertionError:
            shown = cells(s.screen(escapes=True))
            print("stream: final screen differs from orvane-ansi --rows 25")
            for i, (a, b) in enumerate(zip(shown, expected_rows)):
                if a != b and i > 0:
                    print("  row %d: shown    %r\n          expected %r" % (i + 1, a, b))
        print("memory: %.1f MB resident at most (VmHWM), %.1f MB now" %
              (resident_kb(pid) / 1024, resident_kb(pid, "VmRSS") / 1024))
        reading[0] = False
        reader.join()
    finally:
        s.close()


def keys(orvane):
    """The terminal and the line both held here, no tmux between."""
    folder = tempfile.mkdtemp(prefix="orvane-bench-")
    with open(os.path.join(folder, "qxcfg.dat"), "wb") as f:
        f.write(CONFIG)
    line, slave = os.openpty()
    device = os.ttyname(slave)
    os.close(slave)
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update({"TERM": "xterm-256color", "ORVANE_COM1": device,
                           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        os.execv(orvane, [orvane])
    import fcntl
    import struct
    import termios
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)

    def drain_screen(timeout):
        end = time.time() + timeout
        while time.time() < end:
            ready, _, _ = select.select([terminal], [], [], 0.01)
            if ready:
                try:
                    os.read(terminal, 65536)
                except OSError:
                    return

    def line_bytes(wanted, timeout):
        got = b""
        end = time.time() + timeout
        while wanted not in got and time.time() < end:
            ready, _, _ = select.select([line, terminal], [], [], 0.05)
            if line in ready:
                try:
                    got += os.read(line, 4096)
                except OSError:
                    pass
            if terminal in ready:
                os.read(terminal, 65536)
        return got
    drain_screen(0.5)
    os.write(terminal, b"x")
    line_bytes(OPENING, 5)
    drain_screen(0.3)
    delays = []
    for i in range(200):
        key = bytes([ord("a") + i % 26])
        drain_screen(0.01)
        t0 = time.perf_counter()
        os.write(terminal, key)
        while True:
            ready, _, _ = select.select([line], [], [], 1)
            if not ready:
                break
            if key in os.read(line, 4096):
                delays.append((time.perf_counter() - t0) * 1000)
                break
    os.kill(pid, signal.SIGTERM)
    drain_screen(0.3)
    os.waitpid(pid, 0)
    if delays:
        delays.sort()
        print("keys: %d keys, median %.3f ms, 95th percentile %.3f ms" %
              (len(delays), statistics.median(delays), delays[int(len(delays) * 0.95)]))
    subprocess.run(["rm", "-rf", folder])


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    orvane, viewer = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = sys.argv[3] if len(sys.argv) > 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "ansi-art")
    keys(orvane)
    idle(orvane)
    if os.path.isdir(folder):
        stream(orvane, viewer, folder)
    else:
        print("stream: skipped, no ANSI art folder at %s" % folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
