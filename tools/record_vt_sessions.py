#!/usr/bin/env python3
"""Records what vim, less, top, nano and bash's line editing send to an
80 x 24 terminal of the Vt set's type, as the fixtures of the libvterm oracle
test (tests/vt_oracle/recordings/*.bytes). Each program runs under a pty with
TERM set to the Vt set's terminal type, is given a few keys, and everything
it writes is kept.

    tools/record_vt_sessions.py [PROGRAM...]

Needs the programs themselves (apt-get install vim less procps nano); the
test needs only the recordings."""
import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "tests", "vt_oracle", "recordings")
ROWS, COLUMNS = 24, 80


def terminal_type():
    header = open(os.path.join(TOP, "emulator", "display_emulator.h")).read()
    return re.search(r'kVtTerminalType\[\] = "([^"]+)"', header).group(1)


SAMPLE = "".join(
    f"{n:3d} int line_{n}(void) {{ return {n} * 2; }}  /* caf\u00e9 \u2500\u2502 */\n"
    for n in range(1, 61))

UP, DOWN, RIGHT, LEFT = "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD"

# Each program: its command line and the keys it is given, one step at a
# time (each step sent once the program has gone quiet).
SESSIONS = {
    "vim": (["vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "sample.c"],
            [":syntax on\r", "jjjj", "\x06", "dd", "onew line \u00e9\x1b", "x", ":q!\r"]),
    "less": (["less", "sample.c"], [" ", "/line_4\r", "b", "q"]),
    "top": (["top", "-d", "1", "-n", "2"], []),
    "nano": (["nano", "--ignorercfiles", "sample.c"],
             [DOWN * 3, RIGHT * 5, "added", "\x0b", DOWN * 30, "\x17line_5\r",
              "\x18", "n"]),
    "bash": (["bash", "--norc", "--noprofile", "-i"],
             ["echo one two three\r", "echo hello world", "\x1b[D" * 5, "big ",
              "\x01", "# ", "\r", "\x1b[A", "\x1b[A", "\x08\x08xx", "\r",
              "echo " + "long " * 20, "\x01", "\x05", "\x08" * 3, "\r",
              "printf '\\x1b[1;31mred\\x1b[0m caf\u00e9\\n'\r", "exit\r"]),
}


def read_until_quiet(fd, quiet=0.4, longest=5.0):
    data = b""
    end = time.monotonic() + longest
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def record(name, argv, steps, folder):
    env = {
        "TERM": terminal_type(), "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
        "HOME": folder, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "PS1": "$ ", "LINES": str(ROWS), "COLUMNS": str(COLUMNS),
        "HISTFILE": os.path.join(folder, "history"),
    }
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    data = read_until_quiet(fd, quiet=1.0)
    for keys in steps:
        if keys:
            os.write(fd, keys.encode())
        data += read_until_quiet(fd, quiet=1.2 if name == "top" else 0.4)
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    data += read_until_quiet(fd, quiet=0.2, longest=1.0)
    os.waitpid(pid, 0)
    return data


def main():
    names = sys.argv[1:] or list(SESSIONS)
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        argv, steps = SESSIONS[name]
        if shutil.which(argv[0]) is None:
            print(f"{name}: not installed, skipped", file=sys.stderr)
            continue
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sample.c"), "w") as f:
                f.write(SAMPLE)
            data = record(name, argv, steps, folder)
        path = os.path.join(OUT, name + ".bytes")
        with open(path, "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes to {os.path.relpath(path, TOP)}")


if __name__ == "__main__":
    main()
