"""The tray icon under a StatusNotifierItem host (KDE Plasma, GNOME with an
AppIndicator extension): the program finds a watcher with a registered host on
its session bus and Qt puts its icon there over D-Bus instead of XEmbed. The test
plays the host over D-Bus: it reads the item's properties and its menu, and
calls Activate and SecondaryActivate and the menu's entries as a host does on
clicks. The real hosts, with real clicks, are in test_panels.py."""

import re
import signal
import sys
import unittest

from gi.repository import Gio, GLib

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TITLE, DesktopTestCase, wait_until
from desktop.panels import STATUS_NOTIFIER_WATCHER as WATCHER, WATCHER_PROGRAM

WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
FIRST_SITE = "http://harnox.example"
# Long enough for any machine, short enough that a call held by an open menu
# fails the test instead of hanging it.
CALL_TIMEOUT_S = 10


class Host:
    """The host's side of the desktop's session bus."""

    def __init__(self, desktop, register=True):
        self.desktop = desktop
        self.watcher = desktop.spawn("sni-watcher", sys.executable, WATCHER_PROGRAM)
        wait_until(lambda: "true" in self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.NameHasOwner", WATCHER),
                   STARTUP_TIMEOUT, "the watcher to own its name")
        self.bus = Gio.DBusConnection.new_for_address_sync(
            desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        if register:
            self.register()

    def register(self):
        # Programs use the D-Bus tray only once a host has said it is there.
        self.gdbus(WATCHER, WATCHER_PATH, f"{WATCHER}.RegisterStatusNotifierHost",
                   "org.kde.StatusNotifierHost-e2e")

    def close(self):
        self.bus.close_sync(None)

    def hang(self):
        """The watcher stops where it stands (SIGSTOP), as in a panel that
        hangs: it keeps its name on the bus and answers nothing."""
        self.watcher.send_signal(signal.SIGSTOP)

    def wake(self):
        self.watcher.send_signal(signal.SIGCONT)

    def end(self):
        """The desktop's host and watcher go away, as when its panel ends."""
        self.close()
        self.watcher.terminate()
        self.watcher.wait(timeout=RESPONSE_TIMEOUT)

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
        items = wait_until(self.items, RESPONSE_TIMEOUT, "the program's item to register with the watcher")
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

    def menu_entries(self, service, path):
        """The menu's top entries as (id, label), "-" for a separator."""
        reply = self.bus.call_sync(service, path, MENU_INTERFACE, "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE,
                                   CALL_TIMEOUT_S * 1000, None)
        _, (_, _, children) = reply.unpack()
        return [(number, "-" if properties.get("type") == "separator" else properties.get("label", "").replace("_", ""))
                for number, properties, _ in children]

    def choose(self, service, path, number):
        """What a host sends when the user clicks an entry it drew."""
        self.bus.call_sync(service, path, MENU_INTERFACE, "Event",
                           GLib.Variant("(isvu)", (number, "clicked", GLib.Variant("i", 0), 0)), None,
                           Gio.DBusCallFlags.NONE, CALL_TIMEOUT_S * 1000, None)


class StatusNotifierItemTest(DesktopTestCase):
    def test_host_reads_the_item_and_its_menu_and_gets_the_window_back(self):
        with self.desktop() as desktop:
            host = Host(desktop)
            try:
                self.run_host_session(desktop, host)
            finally:
                host.close()

    def test_host_that_ends_gives_the_window_back_on_the_task_list_and_a_new_one_takes_it(self):
        with self.desktop() as desktop:
            host = Host(desktop)
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.restart_and_hide(window)
            host.wait_item()
            wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to hide")

            host.end()
            desktop.wait_minimised_on_task_list(window)

            host = Host(desktop)
            try:
                host.wait_item()
                wait_until(lambda: window not in desktop.client_list(), RESPONSE_TIMEOUT, "the window back in the tray")
            finally:
                host.close()

    def test_a_watcher_that_never_answers_holds_up_neither_the_count_nor_the_window(self):
        with self.desktop() as desktop:
            host = Host(desktop)
            host.hang()
            try:
                desktop.start_program()
                window = desktop.wait_main_window()
                # Counting from 0 minutes, the first tick brings the alert; a
                # tick that waited on the bus would hold it up.
                desktop.set_target(window, "0")
                desktop.restart_and_hide(window)
                question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the alert's question")
                desktop.activate(question)
                desktop.key("Escape")
                wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")

                # Stopped: "Ukryj" asks, and with no tray that answers the
                # window goes to the task list.
                desktop.activate(window)
                desktop.press_hide_and_answer(window, "Return")
                wait_until(lambda: desktop.wm_state(window) == "Iconic", RESPONSE_TIMEOUT, "the window to be minimised")
                self.assertIn(window, desktop.client_list())
                self.assertNotIn("SKIP_TASKBAR", desktop.net_wm_state(window))
            finally:
                host.wake()
                host.close()

    def test_a_watcher_without_a_host_at_the_first_hide(self):
        """Which tray Qt takes when a watcher has no host yet depends on its
        version (Qt 6.4: the XEmbed tray; 6.8: its item on the bus); Qt says
        which in its log. Either way the window stays within reach."""
        with self.desktop(tray=True) as desktop:
            host = Host(desktop, register=False)
            try:
                program = desktop.start_program(env={"QT_LOGGING_RULES": "qt.qpa.tray.debug=true"})
                window = desktop.wait_main_window()
                desktop.restart_and_hide(window)
                choice = wait_until(lambda: re.search(r"D-Bus tray available: (true|false)", program.log()),
                                    RESPONSE_TIMEOUT, "Qt to say which tray it takes")
                if choice.group(1) == "true":
                    self.run_item_that_no_host_draws(desktop, host, window)
                else:
                    self.run_xembed_for_the_run(desktop, host)
            finally:
                host.close()

    def run_item_that_no_host_draws(self, desktop, host, window):
        # Nothing would draw the icon: the window goes to the task list.
        wait_until(lambda: desktop.wm_state(window) == "Iconic", RESPONSE_TIMEOUT, "the window to be minimised")
        self.assertIn(window, desktop.client_list())
        self.assertEqual(desktop.docked_icons(), [])
        wait_until(lambda: not host.items(), RESPONSE_TIMEOUT, "no item to stay with the watcher")
        # Once a host has come, "Ukryj" puts the icon there, with its menu.
        host.register()
        desktop.activate(window)
        wait_until(lambda: desktop.wm_state(window) == "Normal", RESPONSE_TIMEOUT,
                   "the window to come back from the task list")
        desktop.restart_and_hide(window)
        item = host.wait_item()
        wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to hide")
        entries = host.menu_entries(item[0], host.item_property(item, "Menu"))
        self.assertEqual(entries[0][1], "Pokaż formularz")

    def run_xembed_for_the_run(self, desktop, host):
        wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the tray")
        host.register()
        for attempt in range(2):
            icon = wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the tray")[0]
            self.assertEqual(host.items(), [], attempt)
            # The icon keeps the XEmbed tray's gestures: the double click is
            # the way back.
            desktop.click(icon, 11, 11, repeat=2)
            window = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
            wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")
            desktop.restart_and_hide(window)

    def run_host_session(self, desktop, host):
        program = desktop.start_program()
        window = desktop.wait_main_window()
        desktop.restart_and_hide(window)
        wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to hide")
        item = host.wait_item()

        # What the host shows.
        self.assertEqual(host.item_property(item, "Status"), "Active")
        self.assertEqual(host.item_property(item, "Title"), TITLE)
        _, _, tip_title, tip_text = host.item_property(item, "ToolTip")
        self.assertEqual((tip_title, tip_text), (TITLE, ""))
        # The host picks the size it needs; 64 keeps the icon sharp at twice
        # the usual density.
        sizes = {(width, height) for width, height, _ in host.item_property(item, "IconPixmap")}
        self.assertLessEqual({(16, 16), (32, 32), (64, 64)}, sizes)
        # The menu is offered for the host to draw, entries and separators
        # in order; the item is not only a menu: a click has its own action.
        menu_path = host.item_property(item, "Menu")
        self.assertNotEqual(menu_path, "/NO_DBUSMENU")
        self.assertFalse(host.item_property(item, "ItemIsMenu"))
        entries = host.menu_entries(item[0], menu_path)
        self.assertEqual([label for _, label in entries],
                         ["Pokaż formularz", "-", "harnox.example", "pelmirov.example", "-", "Koniec"])

        # The middle button's action changes nothing; the primary one brings
        # the window back and takes the item away.
        self.assertEqual(host.call_item(item, "SecondaryActivate", 400, 300), "()")
        self.assertEqual(host.items(), [f"{item[0]}{item[1]}"])
        self.assertIsNone(desktop.main_window())
        self.assertEqual(host.call_item(item, "Activate", 400, 300), "()")
        shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
        wait_until(lambda: not host.items(), RESPONSE_TIMEOUT, "the item to leave the host")
        wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(shown), RESPONSE_TIMEOUT,
                   "the window to stay off the task list")
        desktop.wait_count_running(shown)

        # Into the tray again; the entries chosen in the host's menu run.
        desktop.restart_and_hide(shown)
        wait_until(lambda: desktop.main_window() is None, RESPONSE_TIMEOUT, "the window to hide again")
        item = host.wait_item()
        menu_path = host.item_property(item, "Menu")
        entries = dict((label, number) for number, label in host.menu_entries(item[0], menu_path))
        opened = len(desktop.opened())
        host.choose(item[0], menu_path, entries["harnox.example"])
        wait_until(lambda: len(desktop.opened()) > opened, RESPONSE_TIMEOUT, "the first site to open")
        self.assertEqual(desktop.opened()[opened:], [FIRST_SITE])
        self.assertIsNone(desktop.main_window())
        host.choose(item[0], menu_path, entries["Koniec"])
        self.assertEnded(program)
        wait_until(lambda: not host.items(), RESPONSE_TIMEOUT, "the item to leave the host at the end")


if __name__ == "__main__":
    unittest.main(verbosity=2)
