"""The tray cycle on GNOME Shell 43 with the AppIndicator extension, headless
on Wayland, driven with real input through the shell: as a GNOME session
starts the program (through XWayland), forced onto native Wayland, and a
shell without the extension, where there is no tray."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import DesktopTestCase, wait_until  # noqa: E402
from desktops.gnome import GnomeShell  # noqa: E402

FIRST_SITE = "http://harnox.example"
SECOND_SITE = "http://pelmirov.example/pages/index.php?refid=ref7"
MENU = ["Pokaż formularz", None, "harnox.example", "pelmirov.example", None, "Koniec"]


class GnomeTrayCycle:
    platform = None
    placement_required = True

    def shell(self, **options):
        name = self.id().split(".", 1)[-1]
        return GnomeShell(name, platform=self.platform, **options)

    def hide(self, desktop, window):
        desktop.restart_and_hide(window)
        wait_until(lambda: desktop.unmapped(window), 10, "the window to hide")
        return desktop.wait_icon_shown()

    def assert_in_place(self, desktop, place, what):
        window = wait_until(desktop.main_window, 10, what)
        if self.placement_required:
            wait_until(lambda: desktop.frame_geometry(window) == place, 5, f"{what} in its place")
        else:
            print(f"{what}: {desktop.frame_geometry(window)}, before {place}", file=sys.stderr)
        return window

    def test_icon_double_click_menu_and_koniec(self):
        with self.shell() as desktop:
            desktop.write_file("pol.txt", b"ref7\r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            place = desktop.frame_geometry(window)
            desktop.set_target(window, "7")
            opened = len(desktop.opened())

            self.hide(desktop, window)
            desktop.back_to_window()
            window = self.assert_in_place(desktop, place, "the window back from the tray")
            desktop.wait_icon_gone()

            self.hide(desktop, window)
            self.assertEqual(desktop.open_menu(button=1), MENU)
            desktop.screenshot(f"gnome-menu-{self.platform or 'session'}.png")
            desktop.choose("harnox.example")
            wait_until(lambda: len(desktop.opened()) > opened, 10, "the first site to open")
            desktop.open_menu(button=3)
            desktop.choose("pelmirov.example")
            wait_until(lambda: len(desktop.opened()) > opened + 1, 10, "the second site to open")
            self.assertEqual(desktop.opened()[opened:], [FIRST_SITE, SECOND_SITE])
            self.assertIsNone(desktop.main_window())

            desktop.open_menu()
            desktop.choose("Pokaż formularz")
            window = self.assert_in_place(desktop, place, "the window back by Pokaż formularz")
            desktop.wait_icon_gone()

            self.hide(desktop, window)
            desktop.open_menu()
            desktop.choose("Koniec")
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 7 \r\n")

    def test_alert_takes_the_icon_away_and_asks_in_front(self):
        go_address = "http://trelk.example/go"
        with self.shell(sound=True) as desktop:
            desktop.write_file("go.txt", go_address + "\r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            place = desktop.frame_geometry(window)
            desktop.set_target(window, "0")
            opened = len(desktop.opened())
            desktop.restart_and_hide(window)
            question = wait_until(desktop.dialog, 15, "the alert's question")
            desktop.wait_icon_gone()
            self.assert_in_place(desktop, place, "the window at the alert")
            wait_until(lambda: desktop.in_front(question), 10, "the question in front")
            desktop.screenshot(f"gnome-alert-{self.platform or 'session'}.png")
            desktop.key("Return")
            wait_until(lambda: desktop.opened()[opened:] == [go_address], 10, "the address of go.txt to open")
            self.assertIsNone(desktop.dialog())
            self.assertTrue(program.running())


class GnomeSessionTest(GnomeTrayCycle, DesktopTestCase):
    """As a GNOME session starts the program: it picks XWayland."""


class GnomeNativeWaylandTest(GnomeTrayCycle, DesktopTestCase):
    """Forced onto Wayland, where a program cannot place its window."""
    platform = "wayland"
    placement_required = False


class GnomeWithoutTrayTest(DesktopTestCase):
    """No AppIndicator extension: no tray at all."""

    def test_ukryj_minimises_to_the_task_list(self):
        with GnomeShell(self.id().split(".", 1)[-1], appindicator=False) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.click_control(window, "Command2")
            question = wait_until(desktop.dialog, 10, "the question of Ukryj")
            wait_until(lambda: desktop.in_front(question), 10, "the question in front")
            desktop.key("Return")
            wait_until(lambda: desktop.main_window() is None, 10, "the window to be minimised")
            minimised = desktop.main_window(visible_only=False)
            self.assertTrue(minimised.minimized)
            self.assertFalse(minimised.skipTaskbar)
            self.assertEqual(desktop.tray_icons(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
