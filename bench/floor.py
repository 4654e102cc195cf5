"""The floor race: Orvane beside picocom, minicom and cat with no terminal
emulator behind any of them, in one run. Each program runs on a pty of its
own, 80 x 25, whose other side bench_floor_race drains (and keeps); its line
is a pty that bench_floor_race writes the same ANSI art to as fast as it
takes the bytes (1 MB and 16 MB, cut where orvane-ansi stops). The time runs
from the first byte written until the end mark has been drawn. Every size is
run three times, the programs taking turns, and the medians are printed in
seconds and MB/s, with Orvane's ratios to picocom and cat. After the timing,
Orvane's drawing is fed to libvterm (bench_floor_screen) and its final screen
compared with orvane-ansi --rows 25 of the same bytes.

minicom (with colours) and picocom are run when installed
(apt-get install minicom picocom).

Usage: floor.py ORVANE ORVANE_ANSI BENCH_FLOOR_RACE BENCH_FLOOR_SCREEN [ART_FOLDER]
         [--sizes MB,MB] [--runs N] [--also LABEL=PATH]...
--also races another orvane build in the same run. ORVANE_BENCH_TIMEOUT sets
the seconds a run may take before it counts as failed (120 unless given)."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from side_by_side import MARK, MB, TAIL, DirectPty, expected_screen, rivals  # noqa: E402
from screen_cells import art_files, art_stream, cells, differences  # noqa: E402

RUN_TIMEOUT = float(os.environ.get("ORVANE_BENCH_TIMEOUT", "120"))


class DrawnPty(DirectPty):
    """A direct pty that keeps everything the program draws before the race
    (its opening screens), for the final screen's check."""

    def __init__(self, argv, env):
        self.drawn = bytearray()
        super().__init__(argv, env)

    def read_terminal(self):
        got = super().read_terminal()
        self.drawn += got
        return got


def run_once(tools, label, argv, env, is_orvane, stream, expected):
    t = DrawnPty(argv, env)
    result = {}
    folder = tempfile.mkdtemp(prefix="orvane-floor-")
    before = os.path.join(folder, "before")
    during = os.path.join(folder, "during")
    try:
        if not (t.opened_by_key() if is_orvane else t.opened_by_itself()):
            return {"error": "did not start"}
        race = subprocess.run(
            [tools["race"], str(t.line), str(t.terminal), stream, MARK, during, str(RUN_TIMEOUT)],
            pass_fds=(t.line, t.terminal), capture_output=True, text=True)
        if race.returncode != 0:
            return {"error": race.stderr.strip() or "race failed (%d)" % race.returncode}
        result["seconds"] = float(race.stdout.split()[0])
        if is_orvane:
            with open(before, "wb") as f:
                f.write(t.drawn)
            shown = subprocess.run([tools["screen"], before, during], capture_output=True)
            screen = cells(shown.stdout.decode("utf-8", "replace"))
            # The first row is Orvane's status line, which the viewer has not.
            result["exact"] = screen[1:] == expected[1:]
            if not result["exact"]:
                result["differences"] = differences(screen, expected)[:4]
    finally:
        t.close()
        shutil.rmtree(folder, ignore_errors=True)
    return result


def median_cell(runs):
    times = [r["seconds"] for r in runs if "seconds" in r]
    if len(times) < len(runs):
        return None, next(r["error"] for r in runs if "error" in r)
    return statistics.median(times), None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("orvane")
    parser.add_argument("viewer")
    parser.add_argument("race")
    parser.add_argument("screen")
    parser.add_argument("art", nargs="?",
                        default=os.path.join(HERE, "..", "..", "shared", "ansi-art"))
    parser.add_argument("--sizes", default="1,16", metavar="MB,MB")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--also", action="append", default=[], metavar="LABEL=PATH")
    args = parser.parse_args()
    if not art_files(args.art):
        print("floor: no ANSI art folder at %s; the race is skipped" % args.art)
        return 0
    tools = {"race": os.path.abspath(args.race), "screen": os.path.abspath(args.screen)}
    orvane_env = {"ORVANE_COM1": "{device}"}
    players = [("Orvane", [os.path.abspath(args.orvane)], orvane_env, True)]
    for item in args.also:
        label, path = item.split("=", 1)
        players.append((label, [os.path.abspath(path)], orvane_env, True))
    players += [(label, argv, {}, False) for label, argv in rivals()]
    missing = [name for name in ("picocom", "minicom") if name not in [p[0] for p in players]]
    if missing:
        print("floor: %s not installed (apt-get install %s); raced without" % (
            " and ".join(missing), " ".join(missing)))
    sizes = [int(s) for s in args.sizes.split(",")]

    work = tempfile.mkdtemp(prefix="orvane-floor-")
    streams = {}
    try:
        for size in sizes:
            data = art_stream(args.art, size * MB) + TAIL
            path = os.path.join(work, "%d.ans" % size)
            with open(path, "wb") as f:
                f.write(data)
            streams[size] = (path, len(data), expected_screen(args.viewer, data))
        load_before = os.getloadavg()[0]
        runs = {}
        for _ in range(args.runs):
            for size in sizes:
                path, _, expected = streams[size]
                for label, argv, env, is_orvane in players:
                    runs.setdefault((label, size), []).append(
                        run_once(tools, label, argv, env, is_orvane, path, expected))
        load_after = os.getloadavg()[0]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("Bare ptys, 80 x 25: each program's terminal drained by a C program (no terminal "
          "emulator), its line written as fast as it takes the bytes; medians of %d runs "
          "(load average %.1f before, %.1f after)." % (args.runs, load_before, load_after))
    medians = {key: median_cell(value) for key, value in runs.items()}
    header = ["program"]
    for size in sizes:
        header += ["%d MB" % size, "MB/s", "range"]
    header.append("%d MB vs Orvane" % max(sizes))
    rows = []
    for label, _, _, _ in players:
        row = [label]
        for size in sizes:
            seconds, error = medians[(label, size)]
            if seconds is None:
                row += ["- (%s)" % error, "-", "-"]
                continue
            times = [r["seconds"] for r in runs[(label, size)]]
            row += ["%.3f s" % seconds, "%.1f" % (streams[size][1] / MB / seconds),
                    "%.3f-%.3f" % (min(times), max(times))]
        mine, ours = medians[(label, max(sizes))][0], medians[("Orvane", max(sizes))][0]
        row.append("%.2f x" % (mine / ours) if mine and ours else "-")
        rows.append(row)
    widths = [max(len(str(x)) for x in column) for column in zip(header, *rows)]
    for row in [header, ["-" * w for w in widths]] + rows:
        print("| " + " | ".join(str(x).ljust(w) for x, w in zip(row, widths)) + " |")
    print()
    for label, _, _, is_orvane in players:
        if not is_orvane:
            continue
        for size in sizes:
            mine = medians[(label, size)][0]
            ratios = ["%.2f x %s's time" % (mine / medians[(rival, size)][0], rival)
                      for rival in ("picocom", "cat")
                      if mine and (rival, size) in medians and medians[(rival, size)][0]]
            checked = [r for r in runs[(label, size)] if "exact" in r]
            exact = sum(1 for r in checked if r["exact"])
            print("%s, %d MB: %s; final screen equals orvane-ansi --rows 25 in %d of %d runs" % (
                label, size, ", ".join(ratios) or "no ratios", exact, len(checked)))
            for r in checked:
                for line in r.get("differences", []):
                    print("  " + line)
    failed = any("error" in r or not r.get("exact", True) for value in runs.values() for r in value)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
