"""The tray icon, its menu and the expiry alert on a real desktop stack:
Xvfb, openbox, tint2 as the XEmbed tray and a PulseAudio server."""

import os
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until

FIRST_SITE = "http://harnox.example"


def assert_back_from_tray_still_counting(desktop):
    """The window is shown again, the icon has left the tray, the program
    stays off the task list and the count goes on."""
    shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
    wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")
    wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(shown), RESPONSE_TIMEOUT,
               "the window to stay off the task list")
    desktop.wait_count_running(shown)


class TrayTest(DesktopTestCase):
    def test_hide_while_counting_docks_the_icon_and_a_double_click_brings_the_window_back(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            icon = desktop.hide_to_tray(window)
            self.assertEqual(len(desktop.docked_icons()), 1)
            wait_until(lambda: window not in desktop.client_list(), RESPONSE_TIMEOUT,
                       "openbox to stop managing the window")

            desktop.click(icon, 11, 11, repeat=2)
            assert_back_from_tray_still_counting(desktop)

    def test_tray_menu_runs_its_entries_in_order_and_koniec_saves_and_ends(self):
        with self.desktop(tray=True) as desktop:
            desktop.write_file("pol.txt", b"ref7\r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "7")
            opened = len(desktop.opened())
            icon = desktop.hide_to_tray(window)
            menu = desktop.open_tray_menu(icon)
            desktop.screenshot("tray-menu.png")
            # The separators are skipped by the arrow keys: the second and
            # third entries are the two sites.
            desktop.choose_in_menu(menu, 2)
            wait_until(lambda: len(desktop.opened()) > opened, RESPONSE_TIMEOUT, "the first site to open")
            wait_until(lambda: desktop.popup_menu() is None, RESPONSE_TIMEOUT, "the menu to close")

            desktop.choose_in_menu(desktop.open_tray_menu(icon), 3)
            wait_until(lambda: len(desktop.opened()) > opened + 1, RESPONSE_TIMEOUT, "the second site to open")
            self.assertEqual(desktop.opened()[opened:],
                             [FIRST_SITE, "http://pelmirov.example/pages/index.php?refid=ref7"])
            self.assertTrue(desktop.unmapped(window))
            self.assertEqual(len(desktop.docked_icons()), 1)

            menu = desktop.open_tray_menu(icon)
            _, _, width, height = desktop.geometry(menu)
            desktop.click(menu, width // 2, height - 8)  # the last entry, "Koniec"
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 7 \r\n")

    def test_pokaz_formularz_shows_the_window_and_removes_the_icon(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.choose_in_menu(desktop.open_tray_menu(desktop.hide_to_tray(window)), 1)
            assert_back_from_tray_still_counting(desktop)

    def test_double_click_on_the_icon_while_its_menu_is_open_only_closes_the_menu(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            icon = desktop.hide_to_tray(window)
            desktop.open_tray_menu(icon)
            # The menu is modal: its first click closes it, and the double
            # click that click began is dropped with it.
            desktop.click(icon, 11, 11, repeat=2)
            wait_until(lambda: desktop.popup_menu() is None, RESPONSE_TIMEOUT, "the menu to close")
            # The program reads its input in order: a menu that opens again
            # has seen the double click before it.
            try:
                desktop.open_tray_menu(icon)
            finally:
                self.assertIsNone(desktop.main_window(), "the double click brought the window back")
            self.assertEqual(desktop.docked_icons(), [icon])

    def test_ukryj_pressed_with_the_keyboard_docks_the_icon_whose_right_click_opens_the_menu(self):
        for key in ("space", "Return"):
            with self.subTest(key=key), self.desktop(label=key, tray=True) as desktop:
                desktop.start_program()
                window = desktop.wait_main_window()
                desktop.activate(window)
                desktop.click_control(window, "restartButton")
                desktop.key("Tab", key)
                desktop.open_tray_menu(desktop.wait_hidden_in_tray(window))

    def test_icon_docks_again_when_the_tray_host_restarts(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.hide_to_tray(window)
            desktop.stop_tray()
            desktop.start_tray()
            icons = wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the new tray")
            self.assertEqual(len(icons), 1)

    def test_tray_gone_brings_the_window_minimised_to_the_task_list_and_a_new_tray_takes_it_back(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            # Stopped: no alert would ever bring the window back.
            desktop.activate(window)
            desktop.press_hide_and_answer(window, "Return")
            desktop.wait_hidden_in_tray(window)

            desktop.stop_tray()
            desktop.wait_minimised_on_task_list(window)

            desktop.start_tray()
            wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the new tray")
            wait_until(lambda: window not in desktop.client_list(), RESPONSE_TIMEOUT, "the window back in the tray")
            desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the new tray")
            wait_until(lambda: desktop.wm_state(shown) == "Normal", RESPONSE_TIMEOUT, "the window on the screen")
            wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")

    def test_tray_that_hangs_leaves_the_window_on_the_task_list_until_it_docks_the_icon(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            # The tray keeps its selection but takes in no icon.
            desktop.pause_tray()
            try:
                desktop.activate(window)
                desktop.press_hide_and_answer(window, "Return")
                wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to unmap")
                desktop.wait_minimised_on_task_list(window)
                self.assertEqual(desktop.docked_icons(), [])
            finally:
                desktop.resume_tray()

            # Answering again, the tray docks the icon it was offered, and the
            # window, still minimised, goes into it.
            wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the tray that woke")
            wait_until(lambda: window not in desktop.client_list(), RESPONSE_TIMEOUT, "the window into the tray")
            desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the tray")
            wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")
            # Later hides go into the tray again.
            desktop.activate(shown)
            desktop.press_hide_and_answer(shown, "Return")
            wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock again")
            wait_until(lambda: desktop.unmapped(shown), RESPONSE_TIMEOUT, "the window to unmap")

    def test_alert_in_the_tray_shows_the_window_plays_the_sound_and_asks(self):
        go_address = "http://trelk.example/go?from=alert"
        cases = [
            # target text, key that answers, what the stand-in receives after the barrier
            ("", "Return", [FIRST_SITE, go_address]),
            ("0", "Escape", [FIRST_SITE, FIRST_SITE]),
        ]
        for target, answer, expected in cases:
            with self.subTest(target=target, answer=answer), \
                    self.desktop(label=answer, tray=True, sound=True) as desktop:
                desktop.write_file("go.txt", go_address + "\r\nhttp://second.line.example\r\n")
                events = desktop.watch_sound_server()
                program = desktop.start_program()
                window = desktop.wait_main_window()
                desktop.set_target(window, target)
                self.assertEqual(desktop.run("pactl", "list", "short", "sink-inputs").strip(), "",
                                 "a sound stream before the alert")

                desktop.restart_and_hide(window)
                dialog = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question to show")
                shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back")
                self.assertEqual(desktop.map_state(shown), "IsViewable")
                wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")
                self.assertEqual(desktop.text(dialog, "_NET_WM_NAME"), TITLE)
                wait_until(lambda: "'new' on sink-input" in events(), RESPONSE_TIMEOUT, "the alert sound's stream")
                if answer == "Return":
                    desktop.wait_painted(dialog)
                    desktop.screenshot("alert.png")

                desktop.activate(dialog)
                desktop.key(answer)
                wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")
                if answer == "Return":
                    wait_until(lambda: len(desktop.opened()) >= 2, RESPONSE_TIMEOUT, "the address of go.txt to open")
                else:
                    desktop.barrier(shown)
                self.assertEqual(desktop.opened(), expected)
                self.assertTrue(program.running())
                self.assertEqual(desktop.map_state(shown), "IsViewable")


def assert_frame_centred(test, desktop, window):
    """The window, frame and all, sits in the middle of the work area; where
    the window manager tells the frame only after the map (mutter 48), once
    the program has heard of it."""
    area_x, area_y, area_width, area_height = desktop.work_area()

    def off_centre():
        x, y, width, height = desktop.frame_geometry(window)
        return abs((x + width / 2) - (area_x + area_width / 2)), abs((y + height / 2) - (area_y + area_height / 2))
    try:
        wait_until(lambda: max(off_centre()) <= 1, RESPONSE_TIMEOUT, "the window to sit centred")
    finally:
        test.assertLessEqual(max(off_centre()), 1, desktop.frame_geometry(window))


def answer_with_enter(desktop, what):
    question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, what)
    desktop.wait_painted(question)
    desktop.activate(question)
    desktop.key("Return")
    wait_until(lambda: desktop.dialog() != question, RESPONSE_TIMEOUT, f"{what} to close")
    return question


class DesktopsTest(DesktopTestCase):
    def test_window_keeps_its_centred_place_and_enter_answers_tak_on_each_desktop(self):
        cases = [
            # window manager, the desktop that Qt takes its look and button order from
            ("openbox", None),
            ("xfwm4", "XFCE"),
            ("mutter", "GNOME"),
        ]
        for window_manager, look in cases:
            with self.subTest(window_manager=window_manager, look=look), \
                    self.desktop(label=f"{window_manager}-{look}", tray=True,
                                 window_manager=window_manager) as desktop:
                desktop.start_program(env={"XDG_CURRENT_DESKTOP": look} if look else None)
                window = desktop.wait_main_window()
                desktop.wait_painted(window)
                assert_frame_centred(self, desktop, window)
                place = desktop.frame_geometry(window)

                def assert_back_in_place(what):
                    shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, what)
                    try:
                        wait_until(lambda: desktop.frame_geometry(shown) == place, RESPONSE_TIMEOUT,
                                   f"{what} in its place")
                    finally:
                        self.assertEqual(desktop.frame_geometry(shown), place, what)
                    return shown

                # Stopped, so "Ukryj" asks; Enter answers "Tak" and hides.
                desktop.activate(window)
                desktop.click_control(window, "hideButton")
                answer_with_enter(desktop, "the question of Ukryj")
                icon = wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the tray")[0]
                desktop.click(icon, 11, 11, repeat=2)
                window = assert_back_in_place("the window back from the tray")

                # The alert brings the window back to the same place; Enter
                # answers "Tak", and with no go.txt "admin" goes to an opener
                # that fails, which brings a narrow box.
                desktop.set_target(window, "0")
                with open(os.path.join(desktop.bin, "xdg-open"), "a", encoding="utf-8") as opener:
                    opener.write("exit 4\n")
                desktop.restart_and_hide(window)
                alert = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the alert's question")
                assert_back_in_place("the window at the alert")
                desktop.wait_painted(alert)
                # Each line of the prompt whole: wider than the half screen
                # at which Qt would wrap it.
                self.assertGreater(desktop.geometry(alert)[2], desktop.work_area()[2] // 2 + 50)
                desktop.screenshot(f"alert-{window_manager}-{look}.png", alert)
                answer_with_enter(desktop, "the alert's question")
                wait_until(lambda: "admin" in desktop.opened(), RESPONSE_TIMEOUT,
                           "the alert's address to go to the opener")
                failure = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the message that the address cannot be opened")
                desktop.wait_painted(failure)
                desktop.screenshot(f"narrow-box-{window_manager}-{look}.png", failure)


class NoTrayTest(DesktopTestCase):
    def test_hide_without_a_tray_minimises_and_stays_on_the_task_list(self):
        with self.desktop(tray=False) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)

            # Stopped, so it asks; No leaves the window as it was.
            desktop.press_hide_and_answer(window, "Escape")
            wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")
            desktop.barrier(window)
            self.assertEqual(desktop.wm_state(window), "Normal")

            desktop.press_hide_and_answer(window, "Return", "the question to show again")
            wait_until(lambda: desktop.wm_state(window) == "Iconic", RESPONSE_TIMEOUT, "the window to be minimised")
            wait_until(lambda: "HIDDEN" in desktop.net_wm_state(window), RESPONSE_TIMEOUT, "_NET_WM_STATE_HIDDEN")
            self.assertNotIn("SKIP_TASKBAR", desktop.net_wm_state(window))
            self.assertIn(window, desktop.client_list())


if __name__ == "__main__":
    unittest.main(verbosity=2)
