"""The installed package: /usr/bin/orvane --version, man orvane, the copyright
file and the changelog, orvane-ansi on a small file, and a short session of
/usr/bin/orvane in tmux (the splash screen, a key, the terminal with the line
open, F6 twice running the helpers of /usr/libexec/orvane, F7). Run by
tools/package_check.sh once the package is installed."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helper_decoys import session_running_its_own_helpers  # noqa: E402


class InstalledPackage(unittest.TestCase):
    def test_version(self):
        result = subprocess.run(["/usr/bin/orvane", "--version"], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("Orvane 0.95 Beta\n"), result.stdout)

    def test_the_copyright_and_changelog_name_the_maintainer_of_the_package(self):
        doc = "/usr/share/doc/orvane"
        with open(os.path.join(doc, "copyright")) as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith("Format: https://www.debian.org/doc/"
                                             "packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nLicense: Expat\n Permission is hereby granted", copyright)
        maintainer = subprocess.run(["dpkg-query", "-W", "-f=${Maintainer}", "orvane"],
                                    capture_output=True, text=True, check=True).stdout
        changelog = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(doc, "changelog.gz"),
                                    "-S", "Maintainer"], capture_output=True, text=True,
                                   check=True).stdout.strip()
        self.assertEqual(changelog, maintainer)
        self.assertNotIn("localhost", maintainer)

    def test_the_manual_pages(self):
        for name in ("orvane", "orvane-ansi"):
            result = subprocess.run(["man", name], capture_output=True, text=True,
                                    env=dict(os.environ, MANWIDTH="80", MANPAGER="cat",
                                             PAGER="cat"))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("%s - " % name, result.stdout.replace("\u2010", "-"))

    def test_orvane_ansi_on_a_small_file(self):
        with tempfile.NamedTemporaryFile(suffix=".ans") as art:
            art.write(b"\x1b[1;33mHi\x1b[0m there\r\n")
            art.flush()
            result = subprocess.run(["/usr/bin/orvane-ansi", "--cells", art.name],
                                    capture_output=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"48:0e 69:0e 20:07 74:07"), result.stdout[:40])

    def test_a_short_session(self):
        s = session_running_its_own_helpers(self, "/usr/bin/orvane")
        s.keys("F7")
        self.assertEqual(s.wait_dead(), 0)
        self.assertTrue(s.terminal_as_found())


if __name__ == "__main__":
    unittest.main(verbosity=2)
