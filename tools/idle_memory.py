#!/usr/bin/env python3
"""Prints the resident memory (VmRSS) of an idle orvane and whether the sound
library is mapped, then the same after one bell from the line. Orvane runs
on a pty of 80 x 25 with music on and its com1 on a second pty, as in the
sound system test, its sound going to SDL's disk driver.

    tools/idle_memory.py build/orvane [more programs to compare...]
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "system"))
import sound_test  # noqa: E402


def vm_rss(pid):
    with open("/proc/%d/status" % pid) as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS"))


def measure(program):
    sound_test.PROGRAM = os.path.abspath(program)
    root = tempfile.mkdtemp(prefix="orvane-memory-")
    terminal = sound_test.Terminal(root, 1)
    try:
        sound_test.started(terminal)
        time.sleep(3)  # idle
        idle, mapped = vm_rss(terminal.pid), terminal.maps_sound_library()
        terminal.send(b"\x07")
        terminal.wait_until(terminal.maps_sound_library, "the bell mapped the sound library")
        time.sleep(0.5)
        print("%s: idle VmRSS %d kB, sound library mapped: %s; after a bell %d kB"
              % (program, idle, "yes" if mapped else "no", vm_rss(terminal.pid)))
        terminal.finish()
    finally:
        terminal.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    for program in sys.argv[1:] or ["build/orvane"]:
        measure(program)
