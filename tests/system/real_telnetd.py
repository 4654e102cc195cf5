"""A real telnet server on 127.0.0.1 for the tests: inetutils' telnetd, one
for each connection, started the way inetd starts it (the connection on its
standard descriptors), with an interactive bash in a folder of its own in
place of a login."""
import os
import shutil
import signal
import socket
import tempfile
import threading

TELNETD = "/usr/sbin/telnetd"


def available():
    return os.access(TELNETD, os.X_OK) and shutil.which("bash") is not None


SKIP_REASON = "inetutils-telnetd is not installed (tools/setup.sh installs it)"


class RealTelnetd:
    """Serves every connection to `port` until closed. The shell starts in
    `folder` (its HOME), with `prompt` as PS1 and TERM as the client told."""

    def __init__(self, prompt="$ ", env=None):
        self.folder = tempfile.mkdtemp(prefix="orvane-telnetd-")
        self.shell = os.path.join(self.folder, ".login-shell")
        variables = {"HOME": self.folder, "PATH": "/usr/bin:/bin", "PS1": prompt,
                     "LANG": "C.UTF-8"}
        variables.update(env or {})
        assignments = " ".join("%s='%s'" % kv for kv in variables.items())
        with open(self.shell, "w") as f:
            f.write("#!/bin/sh\ncd '%s' || exit 1\n"
                    "exec env -i %s TERM=\"${TERM:-dumb}\" /bin/bash --norc --noprofile -i\n"
                    % (self.folder, assignments))
        os.chmod(self.shell, 0o755)
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.children = []
        self.closed = False
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while not self.closed:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            pid = os.fork()
            if pid == 0:
                try:
                    os.setsid()
                    for fd in (0, 1, 2):
                        os.dup2(connection.fileno(), fd)
                    os.execv(TELNETD, ["telnetd", "-h", "-E", self.shell])
                finally:
                    os._exit(127)
            connection.close()
            self.children.append(pid)

    def path(self, name):
        return os.path.join(self.folder, name)

    def close(self):
        self.closed = True
        self.listener.close()
        for pid in self.children:
            try:
                os.killpg(pid, signal.SIGKILL)
            except OSError:
                pass
            try:
                os.waitpid(pid, 0)
            except OSError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
