"""Stand-ins named like the display helpers (vix3com.com, MODE) in a folder
put on PATH: each leaves a mark when it runs, so a test sees whether orvane
ran its own helpers or whatever PATH offered. (F6 draws the helpers' output
black on black, so the screen cannot tell.)"""
import os
import shutil
import tempfile

from orvane_session import Session, status_row


class HelperDecoys:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="orvane-decoys-")
        for name in ("vix3com.com", "MODE"):
            path = os.path.join(self.folder, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\ntouch %s.ran\n" % path)
            os.chmod(path, 0o755)

    def environment(self):
        return {"PATH": self.folder + ":" + os.environ.get("PATH", "/usr/bin:/bin")}

    def ran(self):
        return sorted(name[:-4] for name in os.listdir(self.folder) if name.endswith(".ran"))

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def switch_display_mode_twice(s):
    """F6 runs vix3com.com, F6 again MODE CO80; waits for each switch."""
    s.wait_for(lambda x: "|ANSI|" in status_row(x), what="ANSI on the status line")
    s.keys("F6")
    s.wait_for(lambda x: "|VIX3|" in status_row(x), what="VIX3 on the status line")
    s.keys("F6")
    s.wait_for(lambda x: "|ANSI|" in status_row(x), what="ANSI again")


def session_running_its_own_helpers(test, program):
    """program in tmux with the decoys first on PATH, past the splash screen to
    the terminal with the line open, then F6 twice; checks that no decoy ran.
    The session and the decoys end with the test."""
    decoys = HelperDecoys()
    test.addCleanup(decoys.close)
    s = Session(program, env=decoys.environment())
    test.addCleanup(s.close)
    s.wait_for("Press Any Key")
    s.keys("x")
    s.wait_line_opened()
    switch_display_mode_twice(s)
    test.assertEqual(decoys.ran(), [])
    return s
