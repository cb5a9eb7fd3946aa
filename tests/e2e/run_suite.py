"""Runs one suite of end-to-end tests: python3 run_suite.py test_NAME.py

unittest ends with status 0 when cases skip themselves, which a test runner
reports as passed. Here a suite that skipped any case ends with
SKIPPED_STATUS instead (ctest's SKIP_RETURN_CODE), and one that ran no case
at all fails: neither passes without running what it holds.

The suite's folder is the one path the runner puts on Python's: the suites
import the harness's packages (desktop, desktops) from it, and nothing else
changes the path.
"""

import importlib
import os
import sys
import unittest

SKIPPED_STATUS = 77


def load(path):
    folder = os.path.dirname(os.path.abspath(path))
    sys.path.insert(0, folder)
    name = os.path.splitext(os.path.basename(path))[0]
    module = importlib.import_module(name)
    return unittest.defaultTestLoader.loadTestsFromModule(module)


def status_of(result):
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        print(f"{len(result.skipped)} of the suite's cases skipped; the suite counts as skipped", file=sys.stderr)
        return SKIPPED_STATUS
    if result.testsRun == 0:
        print("the suite holds no case to run", file=sys.stderr)
        return 1
    return 0


def main(arguments):
    if len(arguments) != 1:
        print("usage: run_suite.py test_NAME.py", file=sys.stderr)
        return 2
    result = unittest.TextTestRunner(verbosity=2).run(load(arguments[0]))
    return status_of(result)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
