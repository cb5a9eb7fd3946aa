"""The tray icon under a StatusNotifierItem host (KDE Plasma, GNOME with an
AppIndicator extension): the program finds a watcher with a registered host on
its session bus and puts its icon there over D-Bus instead of XEmbed. The test
plays the host: it reads the item's properties and calls ContextMenu,
Activate and SecondaryActivate as a host does on clicks; there is no double
click under such hosts."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gi.repository import Gio, GLib  # noqa: E402

from desktop import TITLE, DesktopTestCase, wait_until  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
WATCHER_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
FIRST_SITE = "http://harnox.example"
# Long enough for any machine, short enough that a call held by an open menu
# fails the test instead of hanging it.
CALL_TIMEOUT_S = 10


class Host:
    """The host's side of the desktop's session bus."""

    def __init__(self, desktop):
        self.desktop = desktop
        desktop.spawn("sni-watcher", sys.executable, WATCHER_PROGRAM)
        wait_until(lambda: "true" in self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.NameHasOwner", WATCHER),
                   10, "the watcher to own its name")
        self.bus = Gio.DBusConnection.new_for_address_sync(
            desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        # Programs use the D-Bus tray only once a host has said it is there.
        self.gdbus(WATCHER, WATCHER_PATH, f"{WATCHER}.RegisterStatusNotifierHost",
                   "org.kde.StatusNotifierHost-e2e")

    def close(self):
        self.bus.close_sync(None)

    def gdbus(self, service, path, method, *args):
        """Calls a method the way a host does; fails when the call is not
        answered in time."""
        return self.desktop.run("gdbus", "call", "--session", "--timeout", str(CALL_TIMEOUT_S),
                                "--dest", service, "--object-path", path, "--method", method, *args,
                                timeout=CALL_TIMEOUT_S + 10).strip()

    def get(self, service, path, interface, name):
        reply = self.bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", (interface, name)), None, Gio.DBusCallFlags.NONE,
                                   CALL_TIMEOUT_S * 1000, None)
        return reply.unpack()[0]

    def items(self):
        return self.get(WATCHER, WATCHER_PATH, WATCHER, "RegisteredStatusNotifierItems")

    def wait_item(self):
        """The one registered item as (bus name, object path)."""
        items = wait_until(self.items, 10, "the program's item to register with the watcher")
        self.assert_one(items)
        service, path = items[0].split("/", 1)
        return service, "/" + path

    @staticmethod
    def assert_one(items):
        if len(items) != 1:
            raise AssertionError(f"expected one item, got {items}")

    def item_property(self, item, name):
        return self.get(item[0], item[1], ITEM_INTERFACE, name)

    def call_item(self, item, method, x, y):
        return self.gdbus(item[0], item[1], f"{ITEM_INTERFACE}.{method}", str(x), str(y))


class StatusNotifierItemTest(DesktopTestCase):
    def test_host_reads_the_item_opens_its_menu_and_gets_the_window_back(self):
        with self.desktop() as desktop:
            host = Host(desktop)
            try:
                self.run_host_session(desktop, host)
            finally:
                host.close()

    def run_host_session(self, desktop, host):
        program = desktop.start_program()
        window = desktop.wait_main_window()
        desktop.restart_and_hide(window)
        wait_until(lambda: desktop.map_state(window) == "IsUnMapped", 10, "the window to hide")
        item = host.wait_item()

        # What the host shows.
        self.assertEqual(host.item_property(item, "Status"), "Active")
        self.assertEqual(host.item_property(item, "Id"), "VizozedIdOrizar")
        self.assertEqual(host.item_property(item, "Title"), "VizozedIdOrizar")
        _, _, tip_title, tip_text = host.item_property(item, "ToolTip")
        self.assertEqual((tip_title, tip_text), (TITLE, ""))
        # The host picks the size it needs; 64 keeps the icon sharp at twice
        # the usual density.
        sizes = {(width, height) for width, height, _ in host.item_property(item, "IconPixmap")}
        self.assertLessEqual({(16, 16), (32, 32), (64, 64)}, sizes)
        # No menu of its own over D-Bus: the host asks for it with ContextMenu.
        self.assertEqual(host.item_property(item, "Menu"), "/NO_DBUSMENU")
        self.assertFalse(host.item_property(item, "ItemIsMenu"))

        # ContextMenu is answered at once; the menu stays open after it.
        desktop.xdotool("mousemove", 400, 300)
        self.assertEqual(host.call_item(item, "ContextMenu", 400, 300), "()")
        menu = wait_until(desktop.popup_menu, 10, "the menu to open")
        desktop.screenshot("sni-menu.png")
        # A second request while it is open is answered too and opens nothing.
        self.assertEqual(host.call_item(item, "ContextMenu", 400, 300), "()")
        self.assertEqual(self.shown_menus(desktop), [menu])

        # "Pokaż formularz", the first entry, clicked.
        desktop.click(menu, 40, 10)
        shown = wait_until(desktop.main_window, 10, "the window to come back")
        wait_until(lambda: not host.items(), 10, "the item to leave the host")
        wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(shown), 10,
                   "the window to stay off the task list")
        desktop.wait_count_running(shown)

        # Into the tray again; a click (Activate) and a middle click
        # (SecondaryActivate) are answered and change nothing.
        desktop.restart_and_hide(shown)
        wait_until(lambda: desktop.main_window() is None, 10, "the window to hide again")
        item = host.wait_item()
        for method in ("Activate", "SecondaryActivate", "Activate"):
            self.assertEqual(host.call_item(item, method, 400, 300), "()", method)

        # The menu still opens; the window has stayed hidden until then, and
        # the menu's second entry opens the first site.
        opened = len(desktop.opened())
        desktop.xdotool("mousemove", 300, 200)
        self.assertEqual(host.call_item(item, "ContextMenu", 300, 200), "()")
        menu = wait_until(desktop.popup_menu, 10, "the menu to open again")
        self.assertIsNone(desktop.main_window())
        self.assertEqual(host.items(), [f"{item[0]}{item[1]}"])
        desktop.choose_in_menu(menu, 2)
        wait_until(lambda: len(desktop.opened()) > opened, 10, "the first site to open")
        self.assertEqual(desktop.opened()[opened:], [FIRST_SITE])
        wait_until(lambda: desktop.popup_menu() is None, 10, "the menu to close")

        # "Koniec", the last entry, ends the program.
        desktop.xdotool("mousemove", 350, 250)
        self.assertEqual(host.call_item(item, "ContextMenu", 350, 250), "()")
        menu = wait_until(desktop.popup_menu, 10, "the menu to open a third time")
        _, _, width, height = desktop.geometry(menu)
        desktop.click(menu, width // 2, height - 8)
        self.assertEnded(program)
        wait_until(lambda: not host.items(), 10, "the item to leave the host at the end")

    def shown_menus(self, desktop):
        main = desktop.main_window(visible_only=False)
        return [window for window in desktop.search("--onlyvisible", "--pid", desktop.program.pid)
                if desktop.override_redirect(window) and desktop.transient_for(window) == main]


if __name__ == "__main__":
    unittest.main(verbosity=2)
