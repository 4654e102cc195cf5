"""The installation: `cmake --install` into a folder of its own holds the
programs, the helpers, the manual pages and the README; the installed
orvane runs the helpers of its own prefix; the manual pages format without
a warning and describe every option the programs' help lists."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helper_decoys import session_running_its_own_helpers  # noqa: E402

BUILD = os.environ.get("ORVANE_BUILD_DIR", "")
SOURCE = os.environ.get("ORVANE_SOURCE_DIR", "")
CMAKE = os.environ.get("CMAKE", "cmake")

TREE = {
    "bin/orvane": True,
    "bin/orvane-ansi": True,
    "libexec/orvane/pcz": True,
    "libexec/orvane/vix3com.com": True,
    "libexec/orvane/MODE": True,
    "share/man/man1/orvane.1.gz": False,
    "share/man/man1/orvane-ansi.1.gz": False,
    "share/doc/orvane/README.md": False,
}


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="orvane-prefix-")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_the_tree_holds_programs_helpers_pages_and_readme(self):
        found = set()
        for folder, _, files in os.walk(self.prefix):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), self.prefix))
        self.assertEqual(found, set(TREE))
        for name, program in TREE.items():
            self.assertEqual(os.access(os.path.join(self.prefix, name), os.X_OK), program, name)

    def test_the_installed_programs_run(self):
        result = subprocess.run([os.path.join(self.prefix, "bin/orvane"), "--version"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith("Orvane 0.95 Beta\n"))
        result = subprocess.run([os.path.join(self.prefix, "bin/orvane-ansi"), "--cells"],
                                input=b"\x1b[1;33mHi", capture_output=True)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"48:0e 69:0e 20:07"), result.stdout[:40])

    def test_the_installed_orvane_runs_the_helpers_of_its_prefix(self):
        session_running_its_own_helpers(self, os.path.join(self.prefix, "bin/orvane"))


def help_options(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
    return sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text)))


class ManualPages(unittest.TestCase):
    def test_pages_format_without_warnings_and_name_every_option(self):
        for page, program in (("orvane.1", "orvane"), ("orvane-ansi.1", "viewer/orvane-ansi")):
            with self.subTest(page=page):
                path = os.path.join(SOURCE, "man", page)
                result = subprocess.run(["man", "--warnings", "-l", path], capture_output=True,
                                        text=True, env=dict(os.environ, MANWIDTH="80",
                                                            LC_ALL="C.UTF-8"))
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, "")
                with open(path) as f:
                    source = f.read()
                options = help_options(os.path.join(BUILD, program))
                self.assertIn("--help", options)
                for option in options:
                    self.assertIn(option.replace("-", "\\-"), source, option)


if __name__ == "__main__":
    unittest.main(verbosity=2)
