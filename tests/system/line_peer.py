"""A serial line on a pseudo-terminal with a program at its far end.

The near end (the pty's slave side) is what the terminal hands its transfer
program on descriptor 3. The far end runs a program (lrzsz, say) on a socket
that a relay thread joins to the pty's master side, so the far program's own
tty handling can never throw away bytes in flight.
"""
import os
import select
import socket
import subprocess
import tempfile
import threading
import tty


class LinePeer:
    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.far = None
        self._stop = False
        self._err = None
        self._relay = None
        self._sock = None

    def start_far(self, argv, cwd):
        """Runs argv at the far end of the line; its stderr is collected."""
        ours, theirs = socket.socketpair()
        # A file, not a pipe: lrzsz's progress would fill a pipe nobody reads.
        self._err = tempfile.TemporaryFile()
        self.far = subprocess.Popen(argv, cwd=cwd, stdin=theirs, stdout=theirs,
                                    stderr=self._err)
        theirs.close()
        self._sock = ours
        self._relay = threading.Thread(target=self._pump, daemon=True)
        self._relay.start()

    def _pump(self):
        sock, master = self._sock, self.master
        while not self._stop:
            ready, _, _ = select.select([master, sock], [], [], 0.1)
            for fd in ready:
                try:
                    data = os.read(master, 65536) if fd == master else sock.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    if fd == sock:
                        return
                    continue
                try:
                    if fd == master:
                        sock.sendall(data)
                    else:
                        os.write(master, data)
                except OSError:
                    return

    def finish_far(self, timeout=10):
        """Waits for the far program (killing it after `timeout`); returns
        its exit status and stderr."""
        try:
            self.far.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.far.kill()
            self.far.wait()
        self._err.seek(0)
        return self.far.returncode, self._err.read().decode(errors="replace")[-2000:]

    def hang_up(self):
        """Closes the pty's master side: the near end sees the line hang up."""
        self._stop = True
        if self._relay:
            self._relay.join(timeout=2)
            self._relay = None
        os.close(self.master)
        self.master = -1

    def close(self):
        self._stop = True
        if self.far and self.far.poll() is None:
            self.far.kill()
            self.far.wait()
        if self._relay:
            self._relay.join(timeout=2)
        if self._sock:
            self._sock.close()
        if self._err:
            self._err.close()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
