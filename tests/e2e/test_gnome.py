"""The tray cycle on GNOME Shell (43, 48 and 50 so far) with the
AppIndicator extension, headless on Wayland, driven with real input through
the shell: as a GNOME session starts the program (through XWayland) and
forced onto native Wayland, where a program cannot place its window; and a
shell without the extension, where there is no tray."""

import unittest

from desktop import RESPONSE_TIMEOUT, wait_until
from desktops.gnome import GnomeShell
from desktops.tray_cycle import TrayCycle

FIRST_SITE = "http://harnox.example"
SECOND_SITE = "http://pelmirov.example/pages/index.php?refid=ref7"
MENU_WITH_SEPARATORS = ["Pokaż formularz", None, "harnox.example", "pelmirov.example", None, "Koniec"]


class GnomeSessionTest(TrayCycle, unittest.TestCase):
    """As a GNOME session starts the program: it picks XWayland."""
    shell = GnomeShell

    def test_a_right_and_a_left_click_open_the_menu_with_its_separators_and_its_sites_open(self):
        with self.session() as desktop:
            desktop.write_file("pol.txt", b"ref7\r\n")
            _, window, _ = self.start_shown(desktop, "7")
            opened = len(desktop.opened())
            self.hide(desktop, window)
            for button, site, address in ((3, "harnox.example", FIRST_SITE),
                                          (1, "pelmirov.example", SECOND_SITE)):
                desktop.open_menu(button)
                self.assertEqual(desktop.open_menu_entries(), MENU_WITH_SEPARATORS)
                desktop.choose(site)
                wait_until(lambda: address in desktop.opened()[opened:], RESPONSE_TIMEOUT, f"{site} to open")
            self.assertEqual(desktop.opened()[opened:], [FIRST_SITE, SECOND_SITE])
            self.assertIsNone(desktop.main_window())
            desktop.wait_icon_shown()


class GnomeNativeWaylandTest(TrayCycle, unittest.TestCase):
    """Forced onto native Wayland."""
    shell = GnomeShell
    options = {"platform": "wayland"}
    place_kept = False

    def test_with_no_input_the_window_leaves_the_corner_for_the_place_the_shell_chose(self):
        """The shell shows a new window in the work area's corner and moves
        it to the place it chose with the first frame the window draws after
        taking the keyboard: one that drew none stayed in the corner and
        jumped away from under the pointer at the first click."""
        with self.session() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.wait_at_rest(window)
            self.assertNotEqual(desktop.frame_geometry(window)[:2], desktop.work_area_corner())


class GnomeWithoutTrayTest(unittest.TestCase):
    """No AppIndicator extension: no tray at all."""

    def test_ukryj_minimises_the_window_to_the_task_list(self):
        with GnomeShell(self.id().split(".", 1)[-1], appindicator=False) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            # As a person sees it: the shell gives a window that came up the
            # keyboard a moment after it shows it, and a click sent in that
            # moment was lost twice on a machine whose every core was busy.
            desktop.activate(window)
            desktop.click_control(window, "hideButton")
            question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question of Ukryj")
            desktop.wait_in_front(question)
            desktop.key("Return")
            wait_until(lambda: desktop.main_window() is None, RESPONSE_TIMEOUT, "the window to be minimised")
            minimised = desktop.main_window(visible_only=False)
            self.assertTrue(minimised.minimized)
            self.assertFalse(minimised.skipTaskbar)
            self.assertEqual(desktop.tray_icons(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
