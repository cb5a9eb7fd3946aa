#!/usr/bin/python3
"""Prints, one JSON line each, the pop-up menus that any application on the
accessibility bus shows from now on: their entries in order, each with its
role, its name and where it is on the screen (x, y, width, height).

A toolkit lists no pop-up among an application's windows, so a reader of
the tree never finds one; it learns of a menu only from the event that the
menu has come into sight. Prints "ready" once it listens.

Run it with the desktop's DISPLAY and DBUS_SESSION_BUS_ADDRESS; it ends on
SIGTERM."""

import json

import pyatspi
from gi.repository import GLib


def entry(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "extents": [extents.x, extents.y, extents.width, extents.height]}


def shown_menu(source):
    """The menu that the event's source stands for, or None. GTK tells of
    each entry of a menu coming into sight, not of the menu: its first entry
    stands for it."""
    if source.getRole() == pyatspi.ROLE_POPUP_MENU:
        return source
    menu = source.parent
    if menu is not None and menu.getRole() == pyatspi.ROLE_MENU and source.getIndexInParent() == 0:
        return menu
    return None


def shown(event):
    try:
        menu = shown_menu(event.source) if event.detail1 and event.source is not None else None
        if menu is None:
            return
        entries = [entry(child) for child in (menu.getChildAtIndex(i) for i in range(menu.childCount))
                   if child is not None]
    except GLib.Error:
        # Gone before it could be read, like a tooltip that was shown only
        # while the pointer passed: not a menu that stays for a person.
        return
    print(json.dumps(entries, ensure_ascii=False), flush=True)


def main():
    pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
