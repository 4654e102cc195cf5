"""A sender that vanishes mid-transfer: runs a sending program on this
line (stdin and stdout), passes on the first LIMIT bytes it sends, then ends
it and keeps the line open and silent, as a far end does whose program died
while the call stays up.

With --shell the far end talks on instead, as the shell the program was
started from: it answers whatever the receiver sends with "not found" and a
prompt, and shows the prompt again every half second, so the line is never
quiet for long (a real shell's answers to the receiver's retries come well
within the 25 s pcz allows; the tests allow a few).

    vanishing_sender.py [--shell] LIMIT PROGRAM ARGS...
"""
import os
import select
import subprocess
import sys

PROMPT = b"$ "
NOT_FOUND = b"\r\nsh: 1: B0900000000a87c: not found\r\n" + PROMPT


def answer_as_a_shell():
    while True:
        ready, _, _ = select.select([0], [], [], 0.5)
        if ready:
            if not os.read(0, 65536):
                return
            os.write(1, NOT_FOUND)
        else:
            os.write(1, b"\r\n" + PROMPT)


def main():
    args = sys.argv[1:]
    shell = args[0] == "--shell"
    if shell:
        args = args[1:]
    limit = int(args[0])
    sender = subprocess.Popen(args[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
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
    if shell:
        try:
            answer_as_a_shell()
        except OSError:
            pass
        return
    # Silent from here on; whatever the receiver sends is read and dropped.
    while os.read(0, 65536):
        pass


if __name__ == "__main__":
    main()
