"""The tray cycle, step by step, on a desktop whose shell draws the icon and
the program's menu itself. One suite per desktop mixes TrayCycle into a
unittest.TestCase and names the desktop and its variant:

    class PlasmaPanelTest(TrayCycle, unittest.TestCase):
        shell = kde.Plasma
        options = {"hidden": False}

`shell` is a desktop class (its module in desktops/) that starts the
desktop's shell in the test's own throw-away session when entered as a
context manager and stops everything when left. It is a desktop.BaseDesktop,
which declares what every desktop provides for the program's window and a
person's input, and a desktop.TrayShell, which declares the shell's side of
the tray: where the icon is, its gestures, the menu's entries. A class that
lacks one of them cannot be made."""

import sys
import time

from desktop import RESPONSE_TIMEOUT, wait_until

MENU_ENTRIES = ["Pokaż formularz", "harnox.example", "pelmirov.example", "Koniec"]
GO_ADDRESS = "http://trelk.example/go?from=alert"


class TrayCycle:
    """The steps; a suite sets `shell` and `options`."""

    shell = None
    options = {}
    # Where a program cannot place its own window (native Wayland), the
    # place it comes back to is reported, not required.
    place_kept = True

    def session(self, label=""):
        name = self.id().split(".", 1)[-1] + (("-" + label) if label else "")
        return self.shell(name, **self.options)

    # ----- parts of the steps ------------------------------------------------

    def start_shown(self, desktop, target):
        """Starts the program with `target` typed in; returns its window and
        where it stands."""
        program = desktop.start_program()
        window = desktop.wait_main_window()
        desktop.wait_painted(window)
        desktop.set_target(window, target)
        return program, window, desktop.frame_geometry(window)

    def hide(self, desktop, window):
        """"Rozpocznij odliczanie od nowa" and "Ukryj": the window goes and
        the shell shows the icon."""
        desktop.restart_and_hide(window)
        wait_until(lambda: desktop.main_window() is None, RESPONSE_TIMEOUT, "the window to hide")
        return desktop.wait_icon_shown()

    def assert_back_in_place(self, desktop, place, what):
        """The window is shown again where it stood, and the icon has gone."""
        shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, what)
        if self.place_kept:
            try:
                wait_until(lambda: desktop.frame_geometry(shown) == place, RESPONSE_TIMEOUT, f"{what} in its place")
            finally:
                self.assertEqual(desktop.frame_geometry(shown), place, what)
        else:
            print(f"{what}: at {desktop.frame_geometry(shown)}, before at {place}", file=sys.stderr)
        desktop.wait_icon_gone()
        return shown

    # ----- the steps ---------------------------------------------------------

    def test_ukryj_shows_the_icon_and_the_primary_gesture_brings_the_window_back_in_place(self):
        with self.session() as desktop:
            _, window, place = self.start_shown(desktop, "7")
            self.hide(desktop, window)
            desktop.back_to_window()
            window = self.assert_back_in_place(desktop, place, "the window back from the icon")
            desktop.wait_count_running(window)

    def test_the_shells_menu_offers_the_entries_pokaz_formularz_shows_and_koniec_saves(self):
        with self.session() as desktop:
            program, window, place = self.start_shown(desktop, "7")
            self.hide(desktop, window)
            desktop.open_menu()
            self.assertEqual(desktop.menu_entries(), MENU_ENTRIES)
            desktop.screenshot(f"{type(self).__name__}-menu.png")
            desktop.choose("Pokaż formularz")
            window = self.assert_back_in_place(desktop, place, "the window back from the menu")
            desktop.wait_count_running(window)

            self.hide(desktop, window)
            desktop.open_menu()
            chosen = time.monotonic()
            desktop.choose("Koniec")
            self.assertEqual(program.wait_exit(RESPONSE_TIMEOUT), 0, program.log())
            print(f'{desktop.name}: the program ended {time.monotonic() - chosen:.2f} s after "Koniec"',
                  file=sys.stderr)
            self.assertEqual(desktop.read_file("licz.txt"), b" 7 \r\n")
            desktop.wait_icon_gone()

    def test_the_alert_takes_the_icon_away_brings_the_window_back_and_enter_answers_tak(self):
        with self.session() as desktop:
            desktop.write_file("go.txt", GO_ADDRESS + "\r\n")
            program, window, place = self.start_shown(desktop, "0")
            opened = len(desktop.opened())
            # A target of 0 minutes brings the alert at the first second,
            # with the window already hidden.
            desktop.restart_and_hide(window)
            question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the alert's question")
            window = self.assert_back_in_place(desktop, place, "the window at the alert")
            desktop.wait_painted(question)
            # Enter goes to whatever has the keyboard: it answers "Tak" only
            # when the question is in front.
            desktop.wait_in_front(question)
            desktop.key("Return")
            wait_until(lambda: desktop.opened()[opened:], RESPONSE_TIMEOUT, "the address of go.txt to open")
            self.assertEqual(desktop.opened()[opened:], [GO_ADDRESS])
            wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")
            self.assertTrue(program.running())
            self.assertEqual(desktop.main_window(), window)
