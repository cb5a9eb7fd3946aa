"""A desktop with no notification area at all (GNOME without an extension):
"Ukryj" minimises the window to the task list instead, the task list brings
it back, and the expiry alert still brings it up and asks."""

import re
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until


def restored(desktop, window, geometry):
    """Shown again, where it was: openbox animates the restore by moving
    and resizing the frame, so the place tells when it has ended."""
    return (desktop.wm_state(window) == "Normal" and desktop.map_state(window) == "IsViewable"
            and desktop.geometry(window) == geometry)


def recorded_states(desktop):
    return re.findall(r"window state: (\w+)", desktop.log_text("wm-state"))


def minimised_then_restored(states):
    return "Iconic" in states and states[-1] == "Normal"


def assert_minimised_on_task_list(test, desktop, window):
    wait_until(lambda: desktop.wm_state(window) == "Iconic", RESPONSE_TIMEOUT, "the window to be minimised")
    wait_until(lambda: "HIDDEN" in desktop.net_wm_state(window), RESPONSE_TIMEOUT, "_NET_WM_STATE_HIDDEN")
    test.assertNotIn("SKIP_TASKBAR", desktop.net_wm_state(window))
    test.assertIn(window, desktop.client_list())


class NoNotificationAreaTest(DesktopTestCase):
    def test_task_list_brings_the_minimised_window_back_and_hide_minimises_it_again(self):
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            place = desktop.geometry(window)
            desktop.restart_and_hide(window)
            assert_minimised_on_task_list(self, desktop, window)

            # A task list activates the window through the window manager.
            desktop.xdotool("windowactivate", "--sync", window)
            wait_until(lambda: restored(desktop, window, place), RESPONSE_TIMEOUT, "the window to be restored")
            self.assertEqual(desktop.main_window(), window)
            self.assertNotIn("HIDDEN", desktop.net_wm_state(window))
            desktop.wait_count_running(window)

            # The program saw the restore: "Ukryj" minimises once more.
            desktop.click_control(window, "hideButton")
            assert_minimised_on_task_list(self, desktop, window)
            self.assertIsNone(desktop.dialog(), "a question while counting")

            desktop.run("wmctrl", "-a", TITLE)
            wait_until(lambda: restored(desktop, window, place), RESPONSE_TIMEOUT, "the window to be restored again")
            desktop.wait_count_running(window)

    def test_alert_restores_the_minimised_window_and_asks(self):
        with self.desktop() as desktop:
            program = desktop.start_program()
            window = desktop.wait_main_window()
            # Target 0: the alert comes with the first tick after the restart.
            desktop.set_target(window, "0")
            place = desktop.geometry(window)
            opened = len(desktop.opened())
            # Every change of the window's state, in order.
            desktop.spawn("wm-state", "xprop", "-spy", "-id", str(window), "WM_STATE")
            wait_until(lambda: "Normal" in desktop.log_text("wm-state"), RESPONSE_TIMEOUT, "xprop to report the state")

            desktop.restart_and_hide(window)
            question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question to show")
            wait_until(lambda: restored(desktop, window, place), RESPONSE_TIMEOUT, "the window to be restored")
            self.assertEqual(desktop.main_window(), window)
            # xprop reports each change some moments after it happened.
            wait_until(lambda: minimised_then_restored(recorded_states(desktop)), RESPONSE_TIMEOUT,
                       "xprop to report the window minimised and then restored")
            self.assertEqual(desktop.transient_for(question), window)
            self.assertEqual(desktop.text(question, "_NET_WM_NAME"), TITLE)
            desktop.wait_painted(question)
            desktop.screenshot("no-tray-alert.png")

            # No: nothing is opened and the window stays.
            desktop.activate(question)
            desktop.key("Escape")
            wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")
            self.assertEqual(desktop.opened()[opened:], [])
            self.assertTrue(program.running())
            self.assertEqual(desktop.wm_state(window), "Normal")

    def test_a_tray_started_later_gives_the_window_back_normal_after_it_was_minimised(self):
        # The icon's double click, and the alert with a target of 0 minutes.
        for way_back in ("double click", "alert"):
            with self.subTest(way_back), self.desktop(way_back.replace(" ", "-")) as desktop:
                desktop.start_program()
                window = desktop.wait_main_window()
                place = desktop.geometry(window)
                # Stopped, so "Ukryj" asks first; the count stays stopped.
                desktop.activate(window)
                desktop.press_hide_and_answer(window, "Return")
                assert_minimised_on_task_list(self, desktop, window)
                desktop.xdotool("windowactivate", "--sync", window)
                wait_until(lambda: restored(desktop, window, place), RESPONSE_TIMEOUT, "the window to be restored")

                # A notification area appears meanwhile: "Ukryj" now docks.
                desktop.start_tray()
                if way_back == "alert":
                    desktop.set_target(window, "0")
                desktop.restart_and_hide(window)
                if way_back == "double click":
                    wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to unmap")
                    desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)

                wait_until(lambda: desktop.map_state(window) == "IsViewable", RESPONSE_TIMEOUT, "the window to map")
                wait_until(lambda: desktop.wm_state(window) == "Normal", RESPONSE_TIMEOUT,
                           "the window to come back normal")
                self.assertNotIn("HIDDEN", desktop.net_wm_state(window))
                self.assertEqual(desktop.main_window(), window)
                if way_back == "alert":
                    wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question to show")
                else:
                    desktop.wait_count_running(window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
