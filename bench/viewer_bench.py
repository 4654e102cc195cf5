"""Figures of orvane-ansi: time and peak memory (max RSS) for inputs that
stress its reading and its page, for one or more builds side by side.

  large-pipe   200 MB of coloured art lines on standard input
  large-file   the same 200 MB as a file
  line-feeds   1 MB of line feeds on the tall page (no --rows)
  art-lines    2 MB of coloured art lines on the tall page (no --rows)

Usage: viewer_bench.py ORVANE_ANSI [OTHER_ORVANE_ANSI ...]
  (cmake --build build --target bench_viewer runs it on this build)"""
import os
import subprocess
import sys
import tempfile

MB = 1 << 20
TIME = "/usr/bin/time"
LINE = b"\x1b[1;33;44m\xdb\xdb\xb2\xb1\xb0 art line \x1b[0m" + b"\xc4" * 40 + b"\r\n"


def lines(size):
    count = size // len(LINE) + 1
    return (LINE * count)[:size]


def feed_pipe(process, chunk, total):
    sent = 0
    while sent < total:
        piece = chunk[: total - sent]
        process.stdin.write(piece)
        sent += len(piece)
    process.stdin.close()


def measure(viewer, args, stdin_chunk=None, stdin_total=0):
    """Seconds of wall time and the viewer's max RSS in MB. GNU time runs the
    viewer: a child forked from Python would count Python's own memory."""
    with tempfile.NamedTemporaryFile() as report:
        command = [TIME, "-o", report.name, "-f", "%e %M", viewer, *args]
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                   stdin=subprocess.PIPE if stdin_chunk else subprocess.DEVNULL)
        if stdin_chunk:
            feed_pipe(process, stdin_chunk, stdin_total)
        if process.wait() != 0:
            raise SystemExit("%s %s ended with status %d" % (viewer, " ".join(args),
                                                             process.returncode))
        seconds, kilobytes = report.read().decode().split()
    return float(seconds), int(kilobytes) / 1024.0


def main():
    viewers = sys.argv[1:]
    if not viewers:
        raise SystemExit(__doc__)
    if not os.access(TIME, os.X_OK):
        raise SystemExit("viewer_bench.py needs GNU time at %s (apt-get install time)" % TIME)
    with tempfile.TemporaryDirectory() as folder:
        big = os.path.join(folder, "big.ans")
        chunk = lines(4 * MB)
        with open(big, "wb") as f:
            for _ in range(50):
                f.write(chunk)
        feeds = os.path.join(folder, "feeds.ans")
        with open(feeds, "wb") as f:
            f.write(b"\n" * MB)
        art = os.path.join(folder, "art.ans")
        with open(art, "wb") as f:
            f.write(lines(2 * MB))
        cases = [
            ("large-pipe", lambda v: measure(v, [], chunk, 200 * MB)),
            ("large-file", lambda v: measure(v, [big])),
            ("line-feeds", lambda v: measure(v, [feeds])),
            ("art-lines", lambda v: measure(v, [art])),
        ]
        print("%-12s %s" % ("case", "  ".join("%-26s" % os.path.abspath(v)[-26:]
                                               for v in viewers)))
        for name, run in cases:
            figures = []
            for viewer in viewers:
                seconds, rss = run(viewer)
                figures.append("%7.2f s %8.1f MB max RSS" % (seconds, rss))
            print("%-12s %s" % (name, "  ".join("%-26s" % f for f in figures)), flush=True)


if __name__ == "__main__":
    main()
