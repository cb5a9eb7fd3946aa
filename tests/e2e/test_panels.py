"""The tray icon on real desktop panels that host it as a StatusNotifierItem
over D-Bus: Xfce's panel (its status tray is also an XEmbed tray) and LXQt's
panel. The host draws the icon and, on a right click, the program's menu; its
left click is the way back to the window. Driven with real input."""

import sys
import time
import unittest

from desktop import RESPONSE_TIMEOUT, DesktopTestCase, wait_until

FIRST_SITE = "http://harnox.example"
SECOND_SITE = "http://pelmirov.example/pages/index.php?refid=ref7"


class PanelIcon:
    """Finds the program's icon on the panel by what it changes there."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.panel = desktop.panel_window()
        _, _, self.width, self.height = desktop.geometry(self.panel)
        self.empty = self.picture()
        self.first_drawing = None

    def picture(self):
        return self.desktop.capture(self.panel, (0, 0, self.width, self.height))

    def changed_area(self, picture):
        """The bounding box (left, top, right, bottom) of the pixels that
        differ from the empty panel, or None."""
        columns, rows = set(), set()
        for offset in range(0, min(len(picture), len(self.empty)), 3):
            if picture[offset:offset + 3] != self.empty[offset:offset + 3]:
                pixel = offset // 3
                columns.add(pixel % self.width)
                rows.add(pixel // self.width)
        if not columns:
            return None
        return min(columns), min(rows), max(columns), max(rows)

    def wait_shown(self):
        """The icon's centre in the panel, once the panel has drawn it; the
        same drawing at each showing, so an item that lost its icon (a
        placeholder drawn instead) fails here."""
        self.desktop.move_pointer_away()
        previous = [None]

        def drawn_and_settled():
            picture = self.picture()
            area = self.changed_area(picture)
            settled = (area, picture) if area and area == previous[0] else None
            previous[0] = area
            return settled
        area, picture = wait_until(drawn_and_settled, RESPONSE_TIMEOUT, "the panel to draw the icon")
        drawing = self.cut(picture, area)
        if self.first_drawing is None:
            self.first_drawing = drawing
        elif drawing != self.first_drawing:
            raise AssertionError(f"the panel drew something else than the icon at its first showing, in {area}")
        left, top, right, bottom = area
        return (left + right) // 2, (top + bottom) // 2

    def cut(self, picture, area):
        left, top, right, bottom = area
        return [picture[(row * self.width + left) * 3:(row * self.width + right + 1) * 3]
                for row in range(top, bottom + 1)]

    def wait_gone(self):
        wait_until(lambda: self.changed_area(self.picture()) is None, RESPONSE_TIMEOUT, "the icon to leave the panel")

    def click(self, button):
        x, y = self.wait_shown()
        self.desktop.move_pointer_away()
        self.desktop.click(self.panel, x, y, button)

    def open_menu(self):
        self.click(3)
        menu = wait_until(self.desktop.host_menu, RESPONSE_TIMEOUT, "the panel to show the program's menu")
        self.desktop.wait_painted(menu)
        return menu


class PanelTests:
    """The same cycle on each panel; a subclass names the panel."""

    panel = None

    def hide(self, desktop, window):
        desktop.restart_and_hide(window)
        wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to hide")
        wait_until(desktop.status_notifier_items, RESPONSE_TIMEOUT, "the icon to register with the panel's watcher")

    def assert_back(self, desktop, icon):
        shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
        wait_until(lambda: not desktop.status_notifier_items(), RESPONSE_TIMEOUT, "the icon to leave the watcher")
        icon.wait_gone()
        desktop.wait_count_running(shown)
        return shown

    def test_left_click_brings_the_window_back_and_the_panels_menu_runs_every_entry(self):
        with self.desktop(panel=self.panel) as desktop:
            desktop.write_file("pol.txt", b"ref7\r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "7")
            opened = len(desktop.opened())
            icon = PanelIcon(desktop)

            self.hide(desktop, window)
            icon.click(1)
            window = self.assert_back(desktop, icon)

            self.hide(desktop, window)
            menu = icon.open_menu()
            desktop.screenshot(f"{self.panel}-panel-menu.png")
            desktop.choose_in_menu(menu, 2)
            wait_until(lambda: len(desktop.opened()) > opened, RESPONSE_TIMEOUT, "the first site to open")
            wait_until(lambda: desktop.host_menu() is None, RESPONSE_TIMEOUT, "the menu to close")
            desktop.choose_in_menu(icon.open_menu(), 3)
            wait_until(lambda: len(desktop.opened()) > opened + 1, RESPONSE_TIMEOUT, "the second site to open")
            self.assertEqual(desktop.opened()[opened:], [FIRST_SITE, SECOND_SITE])
            self.assertTrue(desktop.unmapped(window))

            desktop.choose_in_menu(icon.open_menu(), 1)
            window = self.assert_back(desktop, icon)

            self.hide(desktop, window)
            menu = icon.open_menu()
            _, _, width, height = desktop.geometry(menu)
            chosen = time.monotonic()
            desktop.click(menu, width // 2, height - 8)  # the last entry, "Koniec"
            self.assertEnded(program)
            print(f'{self.panel}: the program ended {time.monotonic() - chosen:.2f} s after "Koniec"',
                  file=sys.stderr)
            self.assertEqual(desktop.read_file("licz.txt"), b" 7 \r\n")
            wait_until(lambda: not desktop.status_notifier_items(), RESPONSE_TIMEOUT, "the icon to leave the watcher")

    def test_alert_takes_the_icon_off_the_panel_and_asks(self):
        with self.desktop(panel=self.panel) as desktop:
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            icon = PanelIcon(desktop)
            desktop.restart_and_hide(window)
            wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question to show")
            wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
            wait_until(lambda: not desktop.status_notifier_items(), RESPONSE_TIMEOUT, "the icon to leave the watcher")
            icon.wait_gone()
            self.assertTrue(program.running())


class XfcePanelTest(PanelTests, DesktopTestCase):
    panel = "xfce"


class LxqtPanelTest(PanelTests, DesktopTestCase):
    panel = "lxqt"


if __name__ == "__main__":
    unittest.main(verbosity=2)
