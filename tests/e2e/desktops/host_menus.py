"""The program's menu as a desktop's panel draws it on an X server from what
the program exports: read as a screen reader learns of it (a11y_menus.py),
clicked with real input. Shared by the desktops whose panels draw it there:
Plasma's with Qt, Cinnamon's and MATE's with GTK."""

import json
import sys

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, wait_until
from desktop.accessibility import MENU_WATCHER

# How a separator stands among the menu's rows.
SEPARATOR = "-"


def centre(extents):
    x, y, width, height = extents
    return x + width // 2, y + height // 2


class HostMenus:
    """Mixed into a desktop on an X server (desktop.Desktop) that is a
    TrayShell: opens, reads and chooses from the menu that its panel draws
    for the icon that wait_icon_shown finds."""

    # Who draws the menu, as a failed wait names it.
    menu_host = "the panel"

    def start_menu_watcher(self):
        self.servers.start_process("a11y-menus", [sys.executable, MENU_WATCHER])
        wait_until(lambda: "ready" in self.log_text("a11y-menus"), STARTUP_TIMEOUT, "the menu watcher to listen")

    def _menus(self):
        """The menus shown so far, each a list of its entries."""
        return [json.loads(line) for line in self.log_text("a11y-menus").splitlines() if line.startswith("[")]

    def open_menu(self):
        """A right click on the icon; returns once the menu is on the screen."""
        shown_before = len(self._menus())
        self.click_at(*self.wait_icon_shown(), button=3)
        wait_until(lambda: len(self._menus()) > shown_before, RESPONSE_TIMEOUT,
                   f"{self.menu_host} to show the program's menu")
        self.wait_painted(wait_until(self._menu_window, RESPONSE_TIMEOUT, "the menu's window"))

    def _menu_window(self):
        """The pop-up window that holds the last menu's first entry: the
        smallest, for a window manager may keep one of its own over the
        whole screen (muffin's guard window, which takes no drawing)."""
        x, y = centre(self._menus()[-1][0]["extents"])
        holding = []
        for window in self.viewable_windows():
            left, top, width, height = self.geometry(window)
            if self.override_redirect(window) and left <= x < left + width and top <= y < top + height:
                holding.append((width * height, window))
        return min(holding)[1] if holding else None

    def menu_rows(self):
        """The open menu's entries top to bottom, a separator as SEPARATOR."""
        return [SEPARATOR if entry["role"] == "separator" else entry["name"] for entry in self._menus()[-1]]

    def menu_entries(self):
        return [row for row in self.menu_rows() if row != SEPARATOR]

    def choose(self, entry_text):
        [entry] = [entry for entry in self._menus()[-1] if entry["name"] == entry_text]
        self.click_at(*centre(entry["extents"]))
