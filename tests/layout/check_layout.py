#!/usr/bin/env python3
"""Keeps the folders' boundaries: no file includes another folder's
platform-private header (one inside that folder's x11/, posix/, plain/...),
none reaches a folder on a higher floor, none climbs out of its folder with
"..". The build exports only the headers at the top of each folder, but only
to the libraries that link it: this check also sees an include that a new
link would let through.

It also keeps the fallbacks' naming: a platform piece (a .cpp in x11/,
posix/, linux/, dbus/, xdg/ or pulse/) has its plain fallback of the same
name in the folder's plain/, unless it is a helper of that platform's pieces
alone, with its own header beside it (x11/xcb_properties.h).

Usage: check_layout.py ROOT   (exits 1 and names each fault)"""

import os
import re
import sys

# The floors, lowest first. A folder builds on its own floor and those below,
# never on one above. Every folder with sources is in this table.
FLOORS = [
    ("interfaces and vocabulary", ["services", "numbers", "posix_io"]),
    ("the core", ["files", "links", "countdown"]),
    ("the desktop's pieces", ["process", "sound_player", "window_manager"]),
    ("the services' Qt adapters", ["desktop"]),
    ("the window", ["window"]),
    ("the program and its build tools", ["app", "tools"]),
]
FLOOR_OF = {folder: level for level, (_, folders) in enumerate(FLOORS) for folder in folders}
# Folders outside the product: tests may look at any piece, the bench builds
# on its own. Build folders (any name, a CMakeCache.txt in them, at the top
# or further down, as the bench's build-bench/program) are skipped, and so
# are those whose configuration is still running (the other release's,
# configured in the same checkout at the same time): CMakeFiles/ comes
# before CMakeCache.txt.
NOT_CHECKED = {"tests", "bench"}
SOURCE_ENDINGS = (".cpp", ".h", ".c", ".xpm")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def include_fault(own_folder, included):
    """Why including `included` from a file of `own_folder` breaks a
    boundary, or None."""
    parts = included.split("/")
    if ".." in parts:
        return f'"{included}" climbs out of its folder'
    target = parts[0]
    if target not in FLOOR_OF:
        return None  # the folder's own: its platform folder or a file beside it
    if target != own_folder and len(parts) > 2:
        return f'"{included}" is private to {target}/: only its top-level headers are public'
    if FLOOR_OF[target] > FLOOR_OF[own_folder]:
        return (f'"{included}" reaches up a floor: {own_folder}/ is on "{FLOORS[FLOOR_OF[own_folder]][0]}", '
                f'{target}/ on "{FLOORS[FLOOR_OF[target]][0]}" above it')
    return None


def missing_fallbacks(root, folder):
    """The platform pieces of `folder` without their twin in plain/."""
    top = os.path.join(root, folder)
    missing = []
    for platform in sorted(os.listdir(top)):
        directory = os.path.join(top, platform)
        if platform == "plain" or not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            stem, ending = os.path.splitext(name)
            if ending != ".cpp" or os.path.exists(os.path.join(directory, stem + ".h")):
                continue
            if not os.path.exists(os.path.join(top, "plain", name)):
                missing.append(f"{folder}/{platform}/{name}: no plain fallback {folder}/plain/{name}")
    return missing


def source_files(root):
    for folder in sorted(os.listdir(root)):
        top = os.path.join(root, folder)
        if not os.path.isdir(top) or folder.startswith(".") or folder in NOT_CHECKED:
            continue
        for directory, subfolders, names in os.walk(top):
            if "CMakeCache.txt" in names or "CMakeFiles" in subfolders:
                subfolders[:] = []
                continue
            subfolders.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield folder, os.path.join(directory, name)


def faults(root):
    found = []
    unlisted = set()
    for folder, path in source_files(root):
        relative = os.path.relpath(path, root)
        if folder not in FLOOR_OF:
            if folder not in unlisted:
                unlisted.add(folder)
                found.append(f"{relative}: {folder}/ holds sources but has no floor in {os.path.basename(__file__)}")
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                fault = include_fault(folder, match.group(1))
                if fault:
                    found.append(f"{relative}:{number}: {fault}")
    for folder in sorted({folder for folder, _ in source_files(root)} & FLOOR_OF.keys()):
        found.extend(missing_fallbacks(root, folder))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = faults(argv[1])
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} fault(s) in the folders' layout (docs/code.md, The floors)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
