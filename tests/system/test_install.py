"""The installation: `cmake --install` into a folder of its own holds the
programs, the helpers, the manual pages, the README, the copyright file and
the changelog; the installed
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
    "share/doc/orvane/copyright": False,
    "share/doc/orvane/changelog.gz": False,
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

    def test_the_copyright_file_carries_the_licence_and_the_changelog_the_version(self):
        doc = os.path.join(self.prefix, "share/doc/orvane")
        with open(os.path.join(doc, "copyright")) as f:
            copyright = f.read()
        with open(os.path.join(SOURCE, "LICENSE")) as f:
            licence = f.read()
        fields = copyright.split("\n\n")
        self.assertEqual(fields[0].split("\n")[0],
                         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = fields[1].split("\n")
        self.assertEqual(files[0:3], ["Files: *", "Copyright: 2026 The Orvane developers",
                                      "License: Expat"])
        self.assertIn("Copyright (c) 2026 The Orvane developers\n", licence)
        # The licence's terms, each line indented by one blank, " ." between
        # paragraphs: unfolded they are LICENSE's text word for word.
        terms = "\n".join("" if line == " ." else line[1:] for line in files[3:]).strip()
        self.assertTrue(all(line.startswith(" ") for line in files[3:] if line), files)
        self.assertEqual(terms, licence[licence.index("Permission is hereby granted"):].strip())

        changelog = os.path.join(doc, "changelog.gz")
        with open(changelog, "rb") as f:
            self.assertEqual(f.read(8)[4:8], b"\0\0\0\0", "gzip -n: no time stamp")
        def field(name):
            return subprocess.run(["dpkg-parsechangelog", "-l", changelog, "-S", name],
                                  capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(field("Version"), "0.95")
        self.assertEqual(field("Source"), "orvane")
        self.assertEqual(field("Maintainer"), "The Orvane developers <developers@orvane.org>")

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
