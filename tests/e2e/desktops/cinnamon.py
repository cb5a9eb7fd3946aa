"""Cinnamon (5.6 and 6.4 so far) on the test's own Xvfb: cinnamon, its own
window manager, with the panel a user keeps for the tray alone, and
xapp-sn-watcher started as the session's autostart starts it.

xapp-sn-watcher takes the StatusNotifierItems and hands each to Cinnamon's
XApp status applet, which draws the icon in the panel; a click on it brings
the window back, a right click has the watcher draw the program's menu with
GTK from what the program exports. Cinnamon names none of its panel's
parts to a screen reader, so the icon is found by what it changes in the
panel's picture, and its tip read as a screen reader reads the tooltip that
shows when the pointer rests on it; the menu's entries are read as they
come into sight. Everything is clicked with real input."""

import configparser
import shlex

from desktop import (RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, STARTUP_TIMEOUT, TITLE, Desktop, TrayShell, settled,
                     wait_until)
from desktop.accessibility import nodes, tree_of
from desktops.host_menus import HostMenus

# What a Cinnamon session on X11 gives its programs; xapp-sn-watcher serves
# only the desktops named in its settings, Cinnamon's among them, and
# Cinnamon 6 starts only in a session of a type it knows.
SESSION_ENVIRONMENT = {"XDG_CURRENT_DESKTOP": "X-Cinnamon", "XDG_SESSION_DESKTOP": "cinnamon",
                       "DESKTOP_SESSION": "cinnamon", "XDG_SESSION_TYPE": "x11"}
# Xvfb's GLX with Mesa's software renderer draws Cinnamon's stage.
SHELL_ENVIRONMENT = {"LIBGL_ALWAYS_SOFTWARE": "1"}

WATCHER_AUTOSTART = "/etc/xdg/autostart/xapp-sn-watcher.desktop"

# One panel at the bottom with the trays alone: the XEmbed one and the XApp
# status applet. The icon is then the only thing that comes and goes there.
SETTINGS = [
    ("org.cinnamon", "enabled-applets",
     "['panel1:right:0:systray@cinnamon.org', 'panel1:right:1:xapp-status@cinnamon.org']"),
]

# Cinnamon's run state once it has loaded its applets and shows its desktop,
# as gdbus prints it.
RUNNING = "(2,)"


def _autostart_command(entry):
    """The command of an autostart entry, as a session runs it."""
    desktop_entry = configparser.ConfigParser(interpolation=None)
    desktop_entry.read(entry, encoding="utf-8")
    return shlex.split(desktop_entry["Desktop Entry"]["Exec"])


def _changed_box(picture, empty, width):
    """The bounding box (left, top, right, bottom) of the pixels that differ
    between two pictures of the same size, or None."""
    columns, rows = set(), set()
    for offset in range(0, len(picture), 3):
        if picture[offset:offset + 3] != empty[offset:offset + 3]:
            pixel = offset // 3
            columns.add(pixel % width)
            rows.add(pixel // width)
    if not columns:
        return None
    return min(columns), min(rows), max(columns), max(rows)


class Cinnamon(HostMenus, Desktop, TrayShell):
    """A Cinnamon session with the trays alone in its panel."""

    needs = ("cinnamon", WATCHER_AUTOSTART)

    def __init__(self, name):
        super().__init__(name)
        self.env.update(SESSION_ENVIRONMENT)
        self.cinnamon = None
        self._strip = None
        self._empty_strip = None

    def start(self):
        # The bus hands DISPLAY on to what it starts: the X server first.
        self.servers.start_x_server("+extension", "GLX")
        self.servers.start_session_bus()
        self.servers.start_system_bus()
        for schema, key, value in SETTINGS:
            self.run("gsettings", "set", schema, key, value)
        self.start_accessibility_bus()
        self.start_menu_watcher()
        self.cinnamon = self.servers.start_process("cinnamon", ["cinnamon", "--replace"],
                                                   env={**self.env, **SHELL_ENVIRONMENT})
        wait_until(self._running, STARTUP_TIMEOUT, "Cinnamon to load its panel")
        self.servers.start_process("xapp-sn-watcher", _autostart_command(WATCHER_AUTOSTART))
        wait_until(self.status_notifier_host_registered, STARTUP_TIMEOUT, "xapp-sn-watcher to host items")
        self._strip = wait_until(self._panel_strip, STARTUP_TIMEOUT, "the panel to take its room on the screen")
        self.move_pointer_away()
        self._empty_strip = wait_until(settled(self._strip_picture), STARTUP_TIMEOUT, "the panel to be drawn")
        return self

    def _running(self):
        if self.cinnamon.poll() is not None:
            raise RuntimeError(f"cinnamon ended with status {self.cinnamon.returncode} as it started")
        state = self.run("gdbus", "call", "--session", "--timeout", "5", "--dest", "org.Cinnamon",
                         "--object-path", "/org/Cinnamon", "--method", "org.Cinnamon.GetRunState", check=False)
        return state.strip() == RUNNING

    def _panel_strip(self):
        """The screen's rows below the work area: the panel's, (x, y, width,
        height), or None while the panel has taken none."""
        area = self.work_area()
        if not area or area[1] + area[3] >= SCREEN_HEIGHT:
            return None
        bottom = area[1] + area[3]
        return 0, bottom, SCREEN_WIDTH, SCREEN_HEIGHT - bottom

    def _strip_picture(self):
        return self.capture(None, self._strip)

    # ----- the icon, in the panel's picture -----------------------------------------

    def _icon(self):
        """Where the panel draws something it did not at the start, on the
        screen: (left, top, right, bottom), or None."""
        box = _changed_box(self._strip_picture(), self._empty_strip, self._strip[2])
        if box is None:
            return None
        left, top, right, bottom = box
        return left, top + self._strip[1], right, bottom + self._strip[1]

    def _tip_shown(self):
        """Whether Cinnamon shows a tooltip that reads the program's title."""
        tree = tree_of(self, self.cinnamon.pid)
        return tree is not None and any(node["role"] == "label" and node["name"] == TITLE and node["showing"]
                                        for node in nodes(tree))

    # ----- the shell's side of the steps ---------------------------------------------

    def wait_icon_shown(self):
        self.move_pointer_away()
        left, top, right, bottom = wait_until(settled(self._icon), RESPONSE_TIMEOUT, "the icon in the panel")
        x, y = (left + right) // 2, (top + bottom) // 2
        self.xdotool("mousemove", x, y)
        wait_until(self._tip_shown, RESPONSE_TIMEOUT, "the icon's tip")
        return x, y

    def wait_icon_gone(self):
        wait_until(lambda: not self.status_notifier_items(), RESPONSE_TIMEOUT, "the icon to leave xapp-sn-watcher")
        self.move_pointer_away()
        wait_until(lambda: self._icon() is None, RESPONSE_TIMEOUT, "the panel to take the icon away")

    def back_to_window(self):
        self.click_at(*self.wait_icon_shown())
