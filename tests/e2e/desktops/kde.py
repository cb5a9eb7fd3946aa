"""KDE Plasma on X11 (5.27 and 6.3 to 6.7 so far): kwin_x11 and plasmashell
on the test's own Xvfb,
with a panel that holds the system tray alone, as a user's own layout would
have it.

Plasma draws the program's icon as an item of its system tray: in the panel
by default, or, with the program set "always hidden" in the tray's settings,
in the pop-up that the tray's arrow opens. A click on the icon brings the
window back; a right click opens the program's menu, which Plasma draws from
what the program exports. Where Plasma put the icon, the arrow and the menu's
entries is read through AT-SPI, as a screen reader learns it; they are
clicked with real input."""

import os

from desktop import (RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TITLE, Desktop, TrayShell, by_version, installed_version,
                     settled, wait_until)
from desktop.accessibility import nodes, tree_of
from desktops.host_menus import HostMenus, centre

# What a Plasma session gives its programs. kded, which hosts the
# StatusNotifierWatcher, is started by the session bus with the bus's
# environment, and loads its session modules only when it sees a Plasma
# session of its own version there.
SESSION_ENVIRONMENT = {
    "XDG_CURRENT_DESKTOP": "KDE",
    "KDE_FULL_SESSION": "true",
    # Xvfb's GLX with Mesa's software renderer draws Plasma's scene.
    "LIBGL_ALWAYS_SOFTWARE": "1",
}
# Qt offers plasmashell to a screen reader only when asked; a session with
# a screen reader turned on does the same.
SHELL_ENVIRONMENT = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

# The tray names the item by the program's title, and its arrow in English
# (the session runs in the C locale).
ITEM_NAME = TITLE


class _PlasmaNames:
    """What one major version of Plasma is called and calls things."""

    def __init__(self, session_version, arrow_names, open_sign):
        self.session_version = session_version
        # The names of the tray's arrow, whatever the state of its pop-up.
        self.arrow_names = arrow_names
        # Shown, with its role, only while the tray's pop-up is open.
        self.open_sign = open_sign


# By the version of the installed plasmashell.
NAMES_BY_VERSION = {
    # Plasma 5 names the arrow the same in both states; the open pop-up
    # shows a pin.
    (5,): _PlasmaNames("5", ("Expand System Tray",), ("Keep Open", "check box")),
    # Plasma 6 names the arrow by what a click on it does.
    (6,): _PlasmaNames("6", ("Show hidden icons", "Close popup"), ("Close popup", "push button")),
}

# The tray keeps an item by its id, which Qt (on Plasma 6 KDE's platform
# theme, which supplies the item there) takes from the program's title.
ITEM_ID = TITLE

LAYOUT_FILE = "plasma-org.kde.plasma.desktop-appletsrc"
# One panel at the bottom, with the system tray alone in it. The tray's
# own applets are left out, so the icon is the only thing that comes and
# goes in the panel.
LAYOUT = """[Containments][2]
activityId=
formfactor=2
immutability=1
lastScreen=0
location=4
plugin=org.kde.panel

[Containments][2][Applets][3]
immutability=1
plugin=org.kde.plasma.systemtray

[Containments][2][Applets][3][Configuration]
SystrayContainmentId=4

[Containments][2][General]
AppletOrder=3

[Containments][4]
activityId=
formfactor=2
immutability=1
lastScreen=0
location=4
plugin=org.kde.plasma.private.systemtray

[Containments][4][General]
extraItems=
knownItems=
hiddenItems={hidden}
"""


class Plasma(HostMenus, Desktop, TrayShell):
    """A Plasma session; `hidden` sets the program "always hidden" in the
    system tray's settings."""

    needs = ("kwin_x11", "plasmashell")
    menu_host = "Plasma"

    def __init__(self, name, hidden=False):
        super().__init__(name)
        self.hidden = hidden
        self.names = by_version(NAMES_BY_VERSION, installed_version("plasmashell"))
        self.env.update(SESSION_ENVIRONMENT, KDE_SESSION_VERSION=self.names.session_version)
        self.plasmashell = None

    def start(self):
        path = os.path.join(self.env["XDG_CONFIG_HOME"], LAYOUT_FILE)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(LAYOUT.format(hidden=ITEM_ID if self.hidden else ""))
        # The bus hands DISPLAY on to what it starts: the X server first.
        self.servers.start_x_server("+extension", "GLX")
        self.servers.start_session_bus()
        self.start_accessibility_bus()
        self.servers.start_process("kwin", ["kwin_x11"])
        wait_until(lambda: self.selection_owner("WM_S0") != 0, RESPONSE_TIMEOUT,
                   "kwin to manage the screen")
        self.start_menu_watcher()
        self.plasmashell = self.servers.start_process("plasmashell", ["plasmashell"],
                                                      env={**self.env, **SHELL_ENVIRONMENT})
        wait_until(self.status_notifier_host_registered, STARTUP_TIMEOUT, "Plasma's system tray to host items")
        wait_until(self._arrow, STARTUP_TIMEOUT, "the system tray's arrow in the panel")
        return self

    # ----- what Plasma shows, as a screen reader reads it ----------------------

    def _shown(self, *names, role="push button"):
        """Where plasmashell shows an object of one of the names and of that
        role, or None."""
        tree = tree_of(self, self.plasmashell.pid)
        if tree is None:
            return None
        for node in nodes(tree):
            if (node["role"] == role and node["name"] in names and node["showing"]
                    and node["extents"] and node["extents"][2] > 0):
                return node["extents"]
        return None

    def _arrow(self):
        return self._shown(*self.names.arrow_names)

    def _item(self):
        return self._shown(ITEM_NAME)

    def _popup_open(self):
        name, role = self.names.open_sign
        return self._shown(name, role=role) is not None

    # ----- the shell's side of the steps ---------------------------------------

    def wait_icon_shown(self):
        # Where each button is once it stays put: the tray moves its items
        # while it lays them out.
        arrow = wait_until(settled(self._arrow), RESPONSE_TIMEOUT, "the tray's arrow")
        if self.hidden:
            wait_until(self.status_notifier_items, RESPONSE_TIMEOUT, "the icon to register with Plasma's watcher")
            # The arrow shuts the pop-up when it is open already.
            if not self._shown(ITEM_NAME) and not self._popup_open():
                self.click_at(*centre(arrow))
            where = wait_until(settled(self._item), RESPONSE_TIMEOUT, "the icon in the tray's pop-up")
        else:
            where = wait_until(settled(self._item), RESPONSE_TIMEOUT, "the icon in the panel")
        # The panel's items stand in one row with the arrow; the pop-up
        # opens above the panel.
        in_panel = where[1] == arrow[1]
        if in_panel == self.hidden:
            raise AssertionError(f"the icon at {where}, the tray's arrow at {arrow}: "
                                 f"expected the icon {'in the pop-up' if self.hidden else 'in the panel'}")
        return centre(where)

    def wait_icon_gone(self):
        wait_until(lambda: not self.status_notifier_items(), RESPONSE_TIMEOUT, "the icon to leave Plasma's watcher")
        wait_until(lambda: self._shown(ITEM_NAME) is None, RESPONSE_TIMEOUT, "Plasma to take the icon away")

    def back_to_window(self):
        self.click_at(*self.wait_icon_shown())
