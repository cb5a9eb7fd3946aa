"""Runs one suite of end-to-end tests, or a part of one:

    python3 run_suite.py test_NAME.py                     the whole suite
    python3 run_suite.py test_NAME.py CLASS [CLASS.test_x ...]    these alone
    python3 run_suite.py test_NAME.py --without CLASS ...  all but these

A long suite runs as several ctest tests, so that they run side by side: one
per part named, and one with "--without" and every name the others took, so
that a class added to the suite later runs in that one and none is left out.
A name that matches no case is an error, never an empty part.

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


def load(path, names=(), without=()):
    folder = os.path.dirname(os.path.abspath(path))
    sys.path.insert(0, folder)
    module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
    loader = unittest.defaultTestLoader
    if names:
        return unittest.TestSuite(loader.loadTestsFromName(name, module) for name in names)
    cases = list(cases_of(loader.loadTestsFromModule(module)))
    for name in without:
        prefix = f"{module.__name__}.{name}"
        if not any(case.id() == prefix or case.id().startswith(prefix + ".") for case in cases):
            raise AttributeError(f"no case of {path} is named {name}")
    left_out = tuple(f"{module.__name__}.{name}" for name in without)
    return unittest.TestSuite(
        case for case in cases if not any(case.id() == name or case.id().startswith(name + ".") for name in left_out))


def cases_of(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from cases_of(item)
        else:
            yield item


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
    if not arguments or arguments[0].startswith("-"):
        print("usage: run_suite.py test_NAME.py [CLASS ... | --without CLASS ...]", file=sys.stderr)
        return 2
    path, names = arguments[0], arguments[1:]
    without = ()
    if names and names[0] == "--without":
        names, without = (), names[1:]
    result = unittest.TextTestRunner(verbosity=2).run(load(path, names, without))
    return status_of(result)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
