"""The program's boxes and its window once it has been in the tray: every
box as far off the task list as the window, and a window that openbox
minimises anyway still within reach."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import DesktopTestCase, wait_until  # noqa: E402

def alert_and_its_question(desktop, window):
    """Hides the window with a count of 0 minutes and waits for the alert:
    the window back and its question painted."""
    desktop.restart_and_hide(window)
    question = wait_until(desktop.dialog, 15, "the alert's question")
    shown = wait_until(desktop.main_window, 10, "the window back at the alert")
    desktop.wait_painted(question)
    return shown, question


def answer_no(desktop, question):
    desktop.activate(question)
    desktop.key("Escape")
    wait_until(lambda: desktop.dialog() is None, 10, "the question to close")


def assert_off_task_list(test, desktop, window, what):
    wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(window), 10, f"{what} to be off the task list")
    test.assertNotIn("HIDDEN", desktop.net_wm_state(window), what)


class OffTaskListTest(DesktopTestCase):
    def test_alerts_question_and_an_error_while_in_the_tray_stay_off_the_task_list(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            window, question = alert_and_its_question(desktop, window)
            assert_off_task_list(self, desktop, window, "the window back from the tray")
            assert_off_task_list(self, desktop, question, "the alert's question")
            answer_no(desktop, question)

            # The first site from the tray's menu, with an opener that fails:
            # the message comes while the window is away, with no owner.
            desktop.set_target(window, "20")
            with open(os.path.join(desktop.bin, "xdg-open"), "a", encoding="utf-8") as opener:
                opener.write("exit 4\n")
            desktop.restart_and_hide(window)
            icon = desktop.reach_tray_icon()
            desktop.move_pointer_away()
            desktop.click(icon, 11, 11, button=3)
            desktop.choose_in_menu(wait_until(desktop.popup_menu, 10, "the tray menu to open"), 2)
            failure = wait_until(desktop.dialog, 10, "the message that the site cannot be opened")
            self.assertTrue(desktop.unmapped(window))
            assert_off_task_list(self, desktop, failure, "the message")


class MinimiseTest(DesktopTestCase):
    def test_window_minimised_by_openbox_after_a_trip_to_the_tray_goes_back_to_the_tray(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.restart_and_hide(window)
            desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)
            window = wait_until(desktop.main_window, 10, "the window back from the tray")
            wait_until(lambda: not desktop.docked_icons(), 10, "the icon to leave the tray")
            place = desktop.frame_geometry(window)

            # openbox draws a minimise button although the window asks for
            # none; its own command does what that button does.
            desktop.xdotool("windowminimize", window)
            icon = desktop.reach_tray_icon()
            wait_until(lambda: desktop.unmapped(window), 10, "the window to leave the screen")

            desktop.click(icon, 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, 10, "the window back from the tray again")
            wait_until(lambda: desktop.frame_geometry(shown) == place, 10, "the window in its place")
            self.assertEqual(desktop.wm_state(shown), "Normal")
            desktop.wait_count_running(shown)


if __name__ == "__main__":
    unittest.main(verbosity=2)
