"""The suite runner's status, which ctest reads: a suite that skipped cases
never counts as passed, nor one that ran none."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_suite.py")

HEADER = "import unittest\n"
PASSING = """
class Passing(unittest.TestCase):
    def test_passes(self):
        pass
"""
SKIPPING = """
class Skipping(unittest.TestCase):
    def test_skips(self):
        raise unittest.SkipTest("not on this release")
"""
SKIPPING_AT_SETUP = """
class SkippingAtSetUp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        raise unittest.SkipTest("not on this release")

    def test_never_runs(self):
        pass
"""
FAILING = """
class Failing(unittest.TestCase):
    def test_fails(self):
        self.fail("broken")
"""
# A suite that imports a module of its own folder, as the suites here do.
IMPORTING = """
import helper

class Importing(unittest.TestCase):
    def test_uses_its_helper(self):
        self.assertEqual(helper.VALUE, 7)
"""


class RunSuiteTest(unittest.TestCase):

    def status(self, body, *names):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "helper.py"), "w", encoding="utf-8") as helper:
                helper.write("VALUE = 7\n")
            suite = os.path.join(folder, "test_fixture.py")
            with open(suite, "w", encoding="utf-8") as out:
                out.write(HEADER + textwrap.dedent(body))
            result = subprocess.run([sys.executable, "-B", RUNNER, suite, *names], capture_output=True, text=True,
                                    timeout=60, cwd=folder)
            return result.returncode, result.stderr

    def test_status_by_what_the_cases_did(self):
        cases = [
            ("every case passed", PASSING, 0),
            ("a case of its own folder's module", IMPORTING, 0),
            ("every case skipped", SKIPPING, 77),
            ("the class skipped before its cases", SKIPPING_AT_SETUP, 77),
            ("one case skipped beside one that passed", PASSING + SKIPPING, 77),
            ("a case failed beside one that skipped", FAILING + SKIPPING, 1),
            ("no case at all", "", 1),
        ]
        for what, body, expected in cases:
            with self.subTest(what):
                status, output = self.status(body)
                self.assertEqual(status, expected, output)

    def test_a_part_runs_what_it_names_and_the_rest_all_the_others(self):
        body = PASSING + SKIPPING + FAILING
        cases = [
            ("a class named", ("Passing",), 0),
            ("a case named by its class", ("Skipping.test_skips",), 77),
            ("the rest: all but the classes named", ("--without", "Passing", "Skipping"), 1),
            ("the rest of a suite split whole", ("--without", "Passing", "Skipping", "Failing"), 1),
            ("a class the suite does not hold", ("Missing",), 1),
            ("a class left out that the suite does not hold", ("--without", "Missing"), 1),
        ]
        for what, names, expected in cases:
            with self.subTest(what):
                status, output = self.status(body, *names)
                self.assertEqual(status, expected, output)
        status, output = self.status(PASSING + SKIPPING, "--without", "Skipping")
        self.assertEqual((status, output.count(" ... ok")), (0, 1), output)
        status, output = self.status(PASSING + SKIPPING, "--without", "Passing", "Skipping")
        self.assertIn("holds no case", output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
