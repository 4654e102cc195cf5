"""Receiving at 4,000,000 bit/s: Orvane with -s 4000000 and --capture on a
pty line (its own terminal a pty drained here, 80 x 25), the line written at
400,000 bytes a second (a serial line's ten bits a byte) with lines of a
board's console for some seconds. Prints what was offered, how long the
line made the writer wait (it waits only when Orvane falls behind and the
pty's buffer fills), Orvane's CPU time, and whether the capture holds every
byte in order. A pty never drops a byte, so keeping up is the writer never
waiting long; the capture's comparison shows nothing was lost inside.

Usage: line_rate.py ORVANE [--seconds N] [--rate BYTES_A_SECOND]"""
import argparse
import os
import select
import sys
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from side_by_side import DirectPty, cpu_seconds  # noqa: E402

CHUNK = 4096


def console_text(size):
    """Lines like a booting board's, to `size` bytes."""
    out = bytearray()
    n = 0
    while len(out) < size:
        out += (b"[%8.6f] usb 1-1.%d: new high-speed USB device number %d using ehci-pci\r\n"
                % (n / 1000.0, n % 7, n))
        n += 1
    return bytes(out[:size])


def drain(terminal, stop):
    while not stop.is_set():
        ready, _, _ = select.select([terminal], [], [], 0.05)
        if ready:
            try:
                os.read(terminal, 65536)
            except OSError:
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("orvane")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--rate", type=int, default=400000)
    args = parser.parse_args()
    data = console_text(int(args.rate * args.seconds))
    folder_capture = "capture.bin"
    t = DirectPty([os.path.abspath(args.orvane), "-l", "{device}", "-s", "4000000", "--capture", folder_capture],
                  {})
    stop = threading.Event()
    try:
        if not t.opened_by_key():
            sys.exit("orvane never opened its line")
        speed = termios.tcgetattr(t.line)[5]
        drainer = threading.Thread(target=drain, args=(t.terminal, stop), daemon=True)
        drainer.start()
        capture = os.path.join(t.folder, folder_capture)
        before = os.path.getsize(capture) if os.path.exists(capture) else 0
        cpu_before = cpu_seconds(t.pid)
        waited = longest = 0.0
        start = time.monotonic()
        sent = 0
        while sent < len(data):
            due = start + sent / args.rate
            now = time.monotonic()
            if due > now:
                time.sleep(due - now)
            piece = data[sent:sent + CHUNK]
            view = memoryview(piece)
            while view:
                asked = time.monotonic()
                _, ready, _ = select.select([], [t.line], [], 10)
                took = time.monotonic() - asked
                if took > 0.0005:
                    waited += took
                    longest = max(longest, took)
                if not ready:
                    sys.exit("the line took nothing for 10 s")
                view = view[os.write(t.line, view):]
            sent += len(piece)
        wrote = time.monotonic() - start
        # The capture is written at least once a second.
        end = time.monotonic() + 5
        while time.monotonic() < end and os.path.getsize(capture) - before < len(data):
            time.sleep(0.05)
        cpu = cpu_seconds(t.pid) - cpu_before
        with open(capture, "rb") as f:
            f.seek(before)
            got = f.read()
    finally:
        stop.set()
        t.close()
    print("line speed set on the pty: %s (B4000000 is %d)" % (speed, termios.B4000000))
    print("offered: %d bytes at %d bytes/s (%.0f kbit/s) in %.2f s"
          % (len(data), args.rate, args.rate * 10 / 1000, wrote))
    print("achieved: %.0f bytes/s" % (len(data) / wrote))
    print("the writer waited for the line: %.3f s in all, %.1f ms at most" % (waited, longest * 1000))
    print("orvane's CPU: %.2f s (%.0f %% of one core)" % (cpu, 100 * cpu / wrote))
    lost = len(data) - len(got)
    print("captured: %d bytes, %s" % (len(got), "identical" if got == data else
                                        "%d lost or changed" % max(lost, 1)))
    return 0 if got == data else 1


if __name__ == "__main__":
    sys.exit(main())
