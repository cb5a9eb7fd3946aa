#!/usr/bin/python3
"""Prints, one JSON line each, the pop-up menus that any application on the
accessibility bus shows from now on: their entries in order, each with its
role, its name and where it is on the screen (x, y, width, height).

A toolkit lists no pop-up among an application's windows, so a reader of
the tree never finds one; it learns of a menu only from the event that the
menu has come into sight, or that its window was made. One showing may
print the same menu twice: a reader takes the last line. Prints "ready"
once it listens.

Run it with the desktop's DISPLAY and DBUS_SESSION_BUS_ADDRESS; it ends on
SIGTERM."""

import json

import pyatspi
from gi.repository import GLib


def entry(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "extents": [extents.x, extents.y, extents.width, extents.height]}


MENU_ROLES = (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)


def shown_menu(event):
    """The menu that came into sight, or None. GTK tells of each entry of a
    menu coming into sight, not of the menu: its first entry stands for it."""
    source = event.source
    if not event.detail1:
        return None
    if source.getRole() == pyatspi.ROLE_POPUP_MENU:
        return source
    menu = source.parent
    if menu is not None and menu.getRole() == pyatspi.ROLE_MENU and source.getIndexInParent() == 0:
        return menu
    return None


def created_menu(event):
    """The menu in a window that has just been made, or None. A GTK menu
    shown for the first time tells nothing of its entries coming into
    sight, only of its window: the toolkit makes their accessible objects
    as they are shown. A menu may so be printed twice for one showing."""
    source = event.source
    if source.getRole() in MENU_ROLES:
        return source
    for index in range(source.childCount):
        child = source.getChildAtIndex(index)
        if child is not None and child.getRole() in MENU_ROLES:
            return child
    return None


def report(find):
    """The listener that prints the menu that find(event) gives, if any."""
    def listener(event):
        try:
            menu = find(event) if event.source is not None else None
            if menu is not None:
                print_menu(menu)
        except GLib.Error:
            # Gone before it could be read, like a tooltip that was shown only
            # while the pointer passed: not a menu that stays for a person.
            pass
    return listener


def print_menu(menu):
    entries = [entry(child) for child in (menu.getChildAtIndex(i) for i in range(menu.childCount))
               if child is not None]
    print(json.dumps(entries, ensure_ascii=False), flush=True)


def main():
    pyatspi.Registry.registerEventListener(report(shown_menu), "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(report(created_menu), "window:create")
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
