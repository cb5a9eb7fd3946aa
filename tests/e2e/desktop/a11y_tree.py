#!/usr/bin/python3
"""Prints, as JSON, the accessibility tree of one application as a screen
reader sees it through AT-SPI: every object with its role, name,
description, text, the
names of the objects that label it and where it is on the screen.

Usage: a11y_tree.py PID [DEPTH]
DEPTH: how many levels below the application to read (12 unless given).
Run it with the desktop's DISPLAY and DBUS_SESSION_BUS_ADDRESS, so that it
finds the same accessibility bus as the program."""

import json
import sys

import pyatspi


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def extents_of(accessible):
    """Where the object is on the screen: [x, y, width, height]."""
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [box.x, box.y, box.width, box.height]


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


# Roles whose display name differs between AT-SPI releases, by the role
# itself, with the name the older release gives: AT-SPI 2.56 calls a push
# button "button".
STABLE_ROLE_NAMES = {pyatspi.ROLE_PUSH_BUTTON: "push button"}


# Levels read below the application unless asked for more: a panel that
# embeds its applets nests their widgets deeper.
DEPTH = 12


def role_of(accessible):
    return STABLE_ROLE_NAMES.get(accessible.getRole(), accessible.getRoleName())


def describe(accessible, levels, depth=0):
    node = {
        "role": role_of(accessible),
        "name": accessible.name,
        # GTK gives a widget's tooltip as its description.
        "description": accessible.description,
        "text": text_of(accessible),
        "labelled_by": labelled_by(accessible),
        "showing": accessible.getState().contains(pyatspi.STATE_SHOWING),
        "extents": extents_of(accessible),
        "children": [],
    }
    if depth < levels:
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                node["children"].append(describe(child, levels, depth + 1))
    return node


def main():
    pid = int(sys.argv[1])
    levels = int(sys.argv[2]) if len(sys.argv) > 2 else DEPTH
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.get_process_id() == pid:
            json.dump(describe(application, levels), sys.stdout, ensure_ascii=False)
            return 0
    print(f"no accessible application with process id {pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
