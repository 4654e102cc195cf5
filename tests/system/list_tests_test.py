"""list_tests.py names what unittest would run, without running the file."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

LISTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "list_tests.py")

# Test cases through an alias, a base of the file, a mixin that is no test
# case, an overridden test and a name without an underscore.
TESTS = textwrap.dedent("""
    import unittest
    from unittest import TestCase

    class Helper:
        def test_from_the_mixin(self):
            pass

    class Base(unittest.TestCase):
        def test_in_the_base(self):
            pass

        def helper(self):
            pass

    class Derived(Base, Helper):
        def test_of_its_own(self):
            pass

        def test_in_the_base(self):
            pass

    class Plain(TestCase):
        def testWithoutUnderscore(self):
            pass
    """)


def listing(source):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "some_test.py")
        with open(path, "w") as script:
            script.write(source)
        return subprocess.run([sys.executable, LISTER, path], capture_output=True, text=True)


def what_unittest_runs(source):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "some_test.py")
        with open(path, "w") as script:
            script.write(source)
        found = importlib.util.spec_from_file_location("some_test", path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
    names = []
    for suite in unittest.TestLoader().loadTestsFromModule(module):
        names += [f"{type(test).__name__}.{test._testMethodName}" for test in suite]
    return names


class Listing(unittest.TestCase):
    def test_it_names_what_unittest_runs(self):
        result = listing(TESTS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(result.stdout.splitlines()), sorted(what_unittest_runs(TESTS)))
        self.assertIn("Derived.test_from_the_mixin", result.stdout.splitlines())

    def test_the_file_is_read_not_run(self):
        result = listing('raise SystemExit("the file ran")\n' + TESTS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Plain.testWithoutUnderscore", result.stdout.splitlines())

    def test_a_file_without_tests_or_not_python_stops_the_listing(self):
        for source in ("class Helper:\n    def test_x(self):\n        pass\n", "def broken(:\n"):
            with self.subTest(source=source):
                result = listing(source)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
