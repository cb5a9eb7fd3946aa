"""MATE (1.26 and 1.27 so far): marco and mate-panel with its default
layout on the test's own Xvfb: a top panel with the menus, the notification
area and the clock, a bottom one with the window list.

mate-panel's notification area hosts StatusNotifierItems itself (it owns
the watcher) and holds the XEmbed tray too; with a host on the bus the
program takes the former. The area draws the icon as a button; a click on
it brings the window back, a right click opens the program's menu, which the
area draws with GTK from what the program exports. The area is an applet of
its own process, embedded in the panel: where it put the icon, and its tip,
are read through AT-SPI below the panel, as a screen reader reads them;
they are clicked with real input."""

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TITLE, Desktop, TrayShell, settled, wait_until
from desktop.accessibility import nodes, tree_of
from desktops.host_menus import HostMenus, centre

# What a MATE session gives its programs.
SESSION_ENVIRONMENT = {"XDG_CURRENT_DESKTOP": "MATE", "XDG_SESSION_DESKTOP": "mate", "DESKTOP_SESSION": "mate"}

# marco reads the mouse settings of MATE's settings daemon, and ends
# without them.
MOUSE_SETTINGS = "/usr/share/glib-2.0/schemas/org.mate.peripherals-mouse.gschema.xml"

AREA_NAME = "Panel Notification Area"
# The applets' widgets lie deeper below the panel than a reader goes by
# default.
TREE_DEPTH = 30


class Mate(HostMenus, Desktop, TrayShell):
    """A MATE session: marco, mate-panel with its default layout."""

    needs = ("marco", "mate-panel", MOUSE_SETTINGS)

    def __init__(self, name):
        super().__init__(name)
        self.env.update(SESSION_ENVIRONMENT)
        self.panel = None

    def start(self):
        # The bus hands DISPLAY on to what it starts: the panel's applets.
        self.servers.start_x_server()
        self.servers.start_session_bus()
        self.start_accessibility_bus()
        self.servers.start_process("marco", ["marco", "--sm-disable"])
        wait_until(lambda: self.selection_owner("WM_S0") != 0, STARTUP_TIMEOUT, "marco to manage the screen")
        self.start_menu_watcher()
        self.panel = self.servers.start_process("mate-panel", ["mate-panel"])
        wait_until(self.status_notifier_host_registered, STARTUP_TIMEOUT, "the notification area to host items")
        wait_until(lambda: self._shown("panel", AREA_NAME), STARTUP_TIMEOUT, "the notification area in the panel")
        return self

    # ----- what the panel shows, as a screen reader reads it -----------------------

    def _shown(self, role, name, tree=None):
        """The showing object of the panel of that role and name in its tree
        (read now unless given), or None."""
        tree = tree or tree_of(self, self.panel.pid, TREE_DEPTH)
        if tree is None:
            return None
        for node in nodes(tree):
            if (node["role"] == role and node["name"] == name and node["showing"]
                    and node["extents"] and node["extents"][2] > 0):
                return node
        return None

    def _icon(self):
        node = self._shown("push button", TITLE)
        return tuple(node["extents"]) if node else None

    # ----- the shell's side of the steps ---------------------------------------------

    def wait_icon_shown(self):
        # Where the button is once it stays put: the area lays its icons out
        # as they come.
        where = wait_until(settled(self._icon), RESPONSE_TIMEOUT, "the icon in the notification area")
        tree = tree_of(self, self.panel.pid, TREE_DEPTH)
        area, icon = self._shown("panel", AREA_NAME, tree), self._shown("push button", TITLE, tree)
        x, y = centre(where)
        left, top, width, height = area["extents"] if area else (0, 0, 0, 0)
        if not (left <= x < left + width and top <= y < top + height):
            raise AssertionError(f"the icon at {where}, the notification area at {area and area['extents']}")
        # GTK gives a button's tooltip as its description.
        if icon is None or icon["description"] != TITLE:
            raise AssertionError(f"the icon's tip is {icon and icon['description']!r}, not {TITLE!r}")
        return x, y

    def wait_icon_gone(self):
        wait_until(lambda: not self.status_notifier_items(), RESPONSE_TIMEOUT,
                   "the icon to leave the notification area's watcher")
        wait_until(lambda: self._icon() is None, RESPONSE_TIMEOUT, "the notification area to take the icon away")

    def back_to_window(self):
        self.click_at(*self.wait_icon_shown())
