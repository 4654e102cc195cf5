"""A receiver that takes the whole file and never confirms it: runs a
Ymodem receiver (lrzsz's rb) on this line and passes on what it answers
until the sender's file has arrived, then nothing more, as a far end does
whose last answers are lost (rb on a telnetd, whose pty flushes them when rb
ends). The sender's bytes still reach rb.

    deaf_receiver.py SIZE PROGRAM ARGS...

SIZE is the file's size, a multiple of 1024, sent in 1 KiB blocks: the
sender's bytes up to the file's end are the name's block (133 bytes) and
SIZE / 1024 blocks of 1029.
"""
import os
import select
import subprocess
import sys


def main():
    size = int(sys.argv[1])
    whole = 133 + size // 1024 * 1029
    receiver = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, bufsize=0)
    to_receiver, from_receiver = receiver.stdin.fileno(), receiver.stdout.fileno()
    arrived = 0
    open_fds = [0, from_receiver]
    while open_fds:
        ready, _, _ = select.select(open_fds, [], [])
        if 0 in ready:
            data = os.read(0, 65536)
            if not data:
                break
            try:
                os.write(to_receiver, data)
            except OSError:
                pass
            arrived += len(data)
        if from_receiver in ready:
            data = os.read(from_receiver, 65536)
            if not data:
                open_fds.remove(from_receiver)
            elif arrived < whole:
                os.write(1, data)
    receiver.kill()
    receiver.wait()


if __name__ == "__main__":
    main()
