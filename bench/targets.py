"""Orvane's performance targets from one run, each beside its rival:

  bare pty   16 MB of ANSI art on a pty drained by a C program, no terminal
             emulator behind it (the floor race), against picocom and cat
  tmux       the same 16 MB with each program in tmux 80 x 25, against cat
             into tmux
  idle       CPU use over the same quiet seconds in tmux, against minicom, and
             beside bench_idle_floor: the least a program that updates a
             clock ten times a second costs on the machine
  emulator   the display emulator's bytes a second on the art, against
             libvterm's screen layer (bench_emulator; the run of the median
             ratio)
  echo       one byte from a quiet line to the screen, median and max, on a
             direct pty, against picocom
  keys       a key from the terminal to the line, median, direct pty, beside
             picocom

It prints one table: measure, Orvane, rival, ratio, floor and whether it
held, goal and whether it was met. The final screens of the streams are
checked against orvane-ansi --rows 25 of the same bytes. minicom and
picocom are needed for their rows (apt-get install minicom picocom); a row
whose rival is missing says so.

Usage: targets.py ORVANE ORVANE_ANSI BENCH_FLOOR_RACE BENCH_FLOOR_SCREEN BENCH_EMULATOR
         BENCH_IDLE_FLOOR [ART_FOLDER] [--idle SECONDS] [--runs N] [--mb MB] [--samples N]
--idle sets the quiet seconds (60), --runs the runs of the streams and of
bench_emulator whose median counts (3), --mb the stream's size (16), --samples the quiet-line bytes
(100). Exits 1 when a floor does not hold or a run failed."""
import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import floor  # noqa: E402
import side_by_side as sbs  # noqa: E402
from screen_cells import art_files  # noqa: E402


def median_seconds(results):
    times = [r["seconds"] for r in results if "seconds" in r and "error" not in r]
    return statistics.median(times) if times else None


def exact_count(results):
    checked = [r for r in results if "exact" in r]
    return sum(1 for r in checked if r["exact"]), len(checked)


def bare_pty(args, stream_path, expected):
    """Medians of the floor race: Orvane, picocom and cat in turns."""
    tools = {"race": os.path.abspath(args.race), "screen": os.path.abspath(args.screen)}
    players = [("Orvane", [os.path.abspath(args.orvane)], {"ORVANE_COM1": "{device}"}, True)]
    players += [(label, argv, {}, False) for label, argv in sbs.rivals()
                if label in ("picocom", "cat")]
    runs = {}
    for _ in range(args.runs):
        for label, argv, env, is_orvane in players:
            runs.setdefault(label, []).append(
                floor.run_once(tools, label, argv, env, is_orvane, stream_path, expected))
    return {label: median_seconds(r) for label, r in runs.items()}, exact_count(runs["Orvane"])


def in_tmux(args, data, expected):
    """Medians of the tmux race: Orvane and cat into tmux in turns."""
    makers = [m for m in sbs.contestants([("Orvane", os.path.abspath(args.orvane))])
              if m[0] in ("Orvane", "cat")]
    runs = {}
    for _ in range(args.runs):
        for label, make, is_orvane in makers:
            runs.setdefault(label, []).append(sbs.race(label, make, is_orvane, data, expected))
    return {label: median_seconds(r) for label, r in runs.items()}, exact_count(runs["Orvane"])


def idle(args):
    makers = [m for m in sbs.contestants([("Orvane", os.path.abspath(args.orvane))])
              if m[0] in ("Orvane", "minicom")]
    floor_program = os.path.abspath(args.idle_floor)
    makers.append(("10 Hz floor",
                   lambda: sbs.Terminal("10 Hz floor", [floor_program, "{device}"]), False))
    found = sbs.idle_cpu(makers, args.idle)
    return {label: use for label, (use, _) in found.items()}, found.get("Orvane", (0, False))[1]


def emulator_rates(bench, runs):
    """bench_emulator's summary lines, bytes a second by benchmark: the run
    whose ratio of putChar to libvterm is the median of `runs`."""
    found = []
    # The machine's own noise moves both alike when their repetitions are
    # shuffled together; each run's figures are the medians of its nine.
    for _ in range(max(1, runs)):
        out = subprocess.run([bench, "--benchmark_filter=EmulatorPut|Libvterm",
                              "--benchmark_repetitions=9",
                              "--benchmark_enable_random_interleaving=true",
                              "--benchmark_min_time=0.2s"], capture_output=True,
                             text=True).stdout
        line = re.search(r"summary: putChar ([\d.]+) MB/s, putString ([\d.]+) MB/s, "
                         r"libvterm ([\d.]+) MB/s", out)
        if line:
            found.append([float(rate) * 1e6 for rate in line.groups()])
    if not found:
        return {}
    found.sort(key=lambda rates: rates[0] / rates[2])
    names = ("BM_EmulatorPutChar", "BM_EmulatorPutString", "BM_LibvtermScreen")
    return dict(zip(names, found[len(found) // 2]))


def key_latencies(orvane):
    """Orvane's key to line and picocom's, each on a direct pty, the keys
    going to the two in turns."""
    o = sbs.DirectPty([orvane], {"ORVANE_COM1": "{device}"})
    programs = [("Orvane", o, o.opened_by_key)]
    if shutil.which("picocom"):
        p = sbs.DirectPty(["picocom", "-q", "-b", "115200", "{device}"], {})
        programs.append(("picocom", p, p.opened_by_itself))
    return sbs.keys_to_line_in_turns(programs)


def cell(value, unit):
    if value is None:
        return "-"
    if unit == "s":
        return "%.3f s" % value
    if unit == "%":
        return "%.3f %%" % value
    if unit == "ms":
        return "%.3f ms" % value
    if unit == "MB/s":
        return "%.0f MB/s" % (value / 1e6)
    return str(value)


def verdict(value, bound, higher_is_better=False):
    if value is None or bound is None:
        return "-"
    held = value >= bound if higher_is_better else value <= bound
    return "yes" if held else "NO"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("orvane")
    parser.add_argument("viewer")
    parser.add_argument("race")
    parser.add_argument("screen")
    parser.add_argument("emulator")
    parser.add_argument("idle_floor")
    parser.add_argument("art", nargs="?",
                        default=os.path.join(HERE, "..", "..", "shared", "ansi-art"))
    parser.add_argument("--idle", type=float, default=60.0, metavar="SECONDS")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--mb", type=int, default=16)
    parser.add_argument("--samples", type=int, default=100)
    args = parser.parse_args()
    if not art_files(args.art):
        print("targets: no ANSI art folder at %s; nothing to stream" % args.art)
        return 2
    missing = [name for name in ("picocom", "minicom") if not shutil.which(name)]
    if missing:
        print("targets: %s not installed (apt-get install %s); their rows are empty" % (
            " and ".join(missing), " ".join(missing)))

    data = sbs.art_stream(args.art, args.mb * sbs.MB) + sbs.TAIL
    expected = sbs.expected_screen(args.viewer, data)
    work = tempfile.mkdtemp(prefix="orvane-targets-")
    load_before = os.getloadavg()[0]
    try:
        stream_path = os.path.join(work, "stream.ans")
        with open(stream_path, "wb") as f:
            f.write(data)
        bare, bare_exact = bare_pty(args, stream_path, expected)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    tmux, tmux_exact = in_tmux(args, data, expected)
    idle_use, ticking = idle(args)
    rates = emulator_rates(args.emulator, args.runs)
    echo = {"Orvane": sbs.quiet_byte_latency("Orvane", os.path.abspath(args.orvane), args.samples)}
    if shutil.which("picocom"):
        echo["picocom"] = sbs.quiet_byte_latency("picocom", None, args.samples)
    turns = key_latencies(os.path.abspath(args.orvane))
    keys, picocom_keys = turns.get("Orvane"), turns.get("picocom")
    load_after = os.getloadavg()[0]

    def ratio(mine, theirs):
        return mine / theirs if mine is not None and theirs else None

    mb = "%d MB" % args.mb
    orvane_rate = rates.get("BM_EmulatorPutChar")
    vterm_rate = rates.get("BM_LibvtermScreen")
    echo_o, echo_p = echo.get("Orvane"), echo.get("picocom")
    rows = []
    # measure, Orvane, rival label and value, ratio text, floor text, held,
    # goal text, met
    r = ratio(bare.get("Orvane"), bare.get("picocom"))
    rows.append([mb + " on a bare pty vs picocom", cell(bare.get("Orvane"), "s"),
                 "picocom " + cell(bare.get("picocom"), "s"), "%.2f x" % r if r else "-",
                 "<= 1.00 x", verdict(r, 1.0), "", ""])
    r = ratio(bare.get("Orvane"), bare.get("cat"))
    rows.append([mb + " on a bare pty vs cat", cell(bare.get("Orvane"), "s"),
                 "cat " + cell(bare.get("cat"), "s"), "%.2f x" % r if r else "-", "", "",
                 "<= 2.00 x", verdict(r, 2.0)])
    r = ratio(tmux.get("Orvane"), tmux.get("cat"))
    rows.append([mb + " in tmux vs cat into tmux", cell(tmux.get("Orvane"), "s"),
                 "cat " + cell(tmux.get("cat"), "s"), "%.2f x" % r if r else "-", "<= 1.30 x",
                 verdict(r, 1.3), "<= 1.10 x", verdict(r, 1.1)])
    o, m = idle_use.get("Orvane"), idle_use.get("minicom")
    r = ratio(o, m)
    rows.append(["idle CPU over %g s%s" % (args.idle, "" if ticking else " (clock NOT ticking)"),
                 cell(o, "%"), "minicom " + cell(m, "%"), "%.1f x" % r if r else "-",
                 "<= 0.030 %", verdict(o, 0.03), "<= minicom", verdict(o, m)])
    f = idle_use.get("10 Hz floor")
    r = ratio(o, f)
    rows.append(["idle CPU vs a program that only ticks a clock", cell(o, "%"),
                 "bench_idle_floor " + cell(f, "%"), "%.1f x" % r if r else "-", "", "", "", ""])
    r = ratio(orvane_rate, vterm_rate)
    rows.append(["emulator bytes a second vs libvterm", cell(orvane_rate, "MB/s"),
                 "libvterm " + cell(vterm_rate, "MB/s"), "%.2f x" % r if r else "-",
                 ">= 3.85 x", verdict(r, 3.85, True), ">= 5.00 x", verdict(r, 5.0, True)])
    for what in ("median", "max"):
        o = echo_o[what] if echo_o else None
        p = echo_p[what] if echo_p else None
        bound = p + 2 if p is not None else None
        rows.append(["one byte from a quiet line to the screen, %s" % what, cell(o, "ms"),
                     "picocom " + cell(p, "ms"),
                     "%+.3f ms" % (o - p) if o is not None and p is not None else "-",
                     "<= picocom + 2 ms", verdict(o, bound), "same", verdict(o, bound)])
    r = ratio(keys, picocom_keys)
    rows.append(["key to line, median", cell(keys, "ms"), "picocom " + cell(picocom_keys, "ms"),
                 "%.2f x" % r if r else "-", "<= 0.200 ms", verdict(keys, 0.2), "the floor",
                 verdict(keys, 0.2)])

    print("Orvane's performance targets, one run (load average %.1f before, %.1f after); "
          "streams: medians of %d runs of %s of ANSI art, the line a pty written as fast as it "
          "takes the bytes." % (load_before, load_after, args.runs, mb))
    header = ["measure", "Orvane", "rival", "ratio", "floor", "held?", "goal", "met?"]
    widths = [max(len(str(x)) for x in column) for column in zip(header, *rows)]
    for row in [header, ["-" * w for w in widths]] + rows:
        print("| " + " | ".join(str(x).ljust(w) for x, w in zip(row, widths)) + " |")
    print()
    print("Orvane's final screen equals orvane-ansi --rows 25: bare pty %d of %d runs, tmux %d "
          "of %d." % (bare_exact + tmux_exact))
    if echo_o:
        print("Quiet-line bytes shown: Orvane %d of %d%s." % (
            echo_o["count"], echo_o["samples"],
            ", picocom %d of %d" % (echo_p["count"], echo_p["samples"]) if echo_p else ""))
    if idle_use.get("10 Hz floor") is not None:
        print("An idle program that only updates a clock ten times a second "
              "(bench_idle_floor), over the same seconds: %.3f %%." % idle_use["10 Hz floor"])
    if rates.get("BM_EmulatorPutString") and vterm_rate:
        print("Emulator through putString (a text of one byte each, as the terminal loop "
              "hands them): %.0f MB/s, %.2f x libvterm." % (
                  rates["BM_EmulatorPutString"] / 1e6, rates["BM_EmulatorPutString"] / vterm_rate))
    failed = any(row[5] == "NO" for row in rows) or bare_exact[0] < bare_exact[1] \
        or tmux_exact[0] < tmux_exact[1]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
