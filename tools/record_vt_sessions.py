#!/usr/bin/env python3
"""Records what vim, less, top, nano and bash's line editing send to an
80 x 24 terminal of the Vt set's type, as the fixtures of the libvterm oracle
test (tests/vt_oracle/recordings/*.bytes). Each program is reached through a
real telnetd on 127.0.0.1 (inetutils' telnetd, started for each connection
by this script as inetd would, running the program in place of login), the
client telling it the terminal type and an 80 x 24 window; without
telnetd, it runs under a pty of that size. It is given a few keys, and
everything it writes is kept.

    tools/record_vt_sessions.py [--pty] [PROGRAM...]

Needs the programs themselves (apt-get install vim less procps nano
inetutils-telnetd); the test needs only the recordings."""
import os
import pty
import shlex
import socket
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
            [":syntax on\r", "jjjj", "\x06", "\x19\x19", "dd", "onew line \u00e9\x1b", "x",
             ":q!\r"]),
    "less": (["less", "sample.c"], [" ", "k", "k", "/line_4\r", "b", "q"]),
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


TELNETD = "/usr/sbin/telnetd"
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE, NAWS, ECHO, SGA = 24, 31, 1, 3


class TelnetClient:
    """Just enough of a telnet client: says its terminal type and window,
    lets the far side echo, refuses the rest, and hands back the data."""

    def __init__(self, sock):
        self.sock = sock
        self.pending = b""

    def send_keys(self, keys):
        self.sock.sendall(keys.replace(b"\xff", b"\xff\xff"))

    def answer(self, verb, option):
        if verb == DO:
            if option in (TTYPE, NAWS, SGA):
                self.sock.sendall(bytes([IAC, WILL, option]))
                if option == NAWS:
                    self.sock.sendall(bytes([IAC, SB, NAWS, 0, COLUMNS, 0, ROWS, IAC, SE]))
            else:
                self.sock.sendall(bytes([IAC, WONT, option]))
        elif verb == WILL:
            reply = DO if option in (ECHO, SGA) else DONT
            self.sock.sendall(bytes([IAC, reply, option]))

    def data(self, chunk):
        """The program's bytes in `chunk`, the protocol's answered."""
        buf = self.pending + chunk
        out = bytearray()
        i = 0
        while i < len(buf):
            b = buf[i]
            if b != IAC:
                # NVT: a carriage return alone goes as CR NUL.
                if b == 0 and out[-1:] == b"\r":
                    i += 1
                    continue
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(buf):
                break
            verb = buf[i + 1]
            if verb == IAC:
                out.append(IAC)
                i += 2
            elif verb in (DO, DONT, WILL, WONT):
                if i + 2 >= len(buf):
                    break
                self.answer(verb, buf[i + 2])
                i += 3
            elif verb == SB:
                end = buf.find(bytes([IAC, SE]), i)
                if end < 0:
                    break
                if buf[i + 2:i + 4] == bytes([TTYPE, 1]):
                    self.sock.sendall(bytes([IAC, SB, TTYPE, 0]) + terminal_type().encode() +
                                      bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2
        self.pending = buf[i:]
        return bytes(out)


def record_through_telnetd(name, argv, steps, folder):
    script = os.path.join(folder, "run")
    with open(script, "w") as f:
        f.write("#!/bin/sh\ncd %s\nexport HOME=%s LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='$ '\n"
                "export HISTFILE=%s/history\nexec %s\n" %
                (shlex.quote(folder), shlex.quote(folder), shlex.quote(folder),
                 " ".join(shlex.quote(a) for a in argv)))
    os.chmod(script, 0o755)
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    pid = os.fork()
    if pid == 0:
        conn, _ = server.accept()
        for fd in (0, 1, 2):
            os.dup2(conn.fileno(), fd)
        os.execv(TELNETD, [TELNETD, "-h", "-E", script])
    client = socket.create_connection(server.getsockname())
    server.close()
    telnet = TelnetClient(client)

    def read_until_quiet_socket(quiet, longest=5.0):
        data = b""
        end = time.monotonic() + longest
        while time.monotonic() < end:
            ready, _, _ = select.select([client], [], [], quiet)
            if not ready:
                break
            chunk = client.recv(65536)
            if not chunk:
                break
            data += telnet.data(chunk)
        return data

    data = read_until_quiet_socket(1.5)
    for keys in steps:
        if keys:
            telnet.send_keys(keys.encode())
        data += read_until_quiet_socket(1.2 if name == "top" else 0.4)
    client.close()
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    return data


def main():
    args = sys.argv[1:]
    through_pty = "--pty" in args or not os.access(TELNETD, os.X_OK)
    names = [a for a in args if a != "--pty"] or list(SESSIONS)
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        argv, steps = SESSIONS[name]
        if shutil.which(argv[0]) is None:
            print(f"{name}: not installed, skipped", file=sys.stderr)
            continue
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sample.c"), "w") as f:
                f.write(SAMPLE)
            if through_pty:
                data = record(name, argv, steps, folder)
            else:
                data = record_through_telnetd(name, argv, steps, folder)
        path = os.path.join(OUT, name + ".bytes")
        with open(path, "wb") as f:
            f.write(data)
        route = "a pty" if through_pty else "telnetd"
        print(f"{name}: {len(data)} bytes through {route} to {os.path.relpath(path, TOP)}")


if __name__ == "__main__":
    main()
