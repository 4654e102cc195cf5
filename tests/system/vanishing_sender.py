"""A sender that vanishes mid-transfer: runs a sending program on this
line (stdin and stdout), passes on the first LIMIT bytes it sends, then ends
it and keeps the line open and silent, as a far end does whose program died
while the call stays up.

    vanishing_sender.py LIMIT PROGRAM ARGS...
"""
import os
import select
import subprocess
import sys


def main():
    limit = int(sys.argv[1])
    sender = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, bufsize=0)
    to_sender, from_sender = sender.stdin.fileno(), sender.stdout.fileno()
    passed = 0
    while passed < limit:
        ready, _, _ = select.select([0, from_sender], [], [])
        if 0 in ready:
            data = os.read(0, 65536)
            if not data:
                break
            try:
                os.write(to_sender, data)
            except OSError:
                pass
        if from_sender in ready:
            data = os.read(from_sender, limit - passed)
            if not data:
                break
            os.write(1, data)
            passed += len(data)
    sender.kill()
    sender.wait()
    # Silent from here on; whatever the receiver sends is read and dropped.
    while os.read(0, 65536):
        pass


if __name__ == "__main__":
    main()
