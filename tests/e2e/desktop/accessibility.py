"""The program, and a shell, as a screen reader reads them through AT-SPI:
their trees, read by a program of its own (a11y_tree.py) in the desktop's
session, and the menus that come into sight (a11y_menus.py)."""

import json
import os
import sys

from .constants import RESPONSE_TIMEOUT, STARTUP_TIMEOUT
from .waiting import wait_until

_HERE = os.path.dirname(os.path.abspath(__file__))
TREE_READER = os.path.join(_HERE, "a11y_tree.py")
MENU_WATCHER = os.path.join(_HERE, "a11y_menus.py")


def tree_of(desktop, pid):
    """The tree of the process's application on the desktop's accessibility
    bus now, or None while it has none there."""
    out = desktop.run(sys.executable, TREE_READER, str(pid), check=False, timeout=STARTUP_TIMEOUT)
    return json.loads(out) if out.strip() else None


def read_tree(desktop, program):
    """The program's tree as a screen reader sees it now."""
    # The program registers with the accessibility bus shortly after start.
    return wait_until(lambda: tree_of(desktop, program.pid), RESPONSE_TIMEOUT, "the program's accessibility tree")


def nodes(node):
    yield node
    for child in node["children"]:
        yield from nodes(child)


def names(node, role):
    return [each["name"] for each in nodes(node) if each["role"] == role]


def top_level(tree, role):
    """The application's showing top-level object of a role, or None."""
    for child in tree["children"]:
        if child["role"] == role and child["showing"]:
            return child
    return None
