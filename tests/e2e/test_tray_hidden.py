"""The window hidden in an XEmbed tray (tint2) under openbox while the count
runs: what it costs the machine, and the tray lost and back again."""

import time
import unittest

from desktop import RESPONSE_TIMEOUT, DesktopTestCase, wait_until

# The count ticks once a second and the hidden window needs nothing more: a
# second wake-up a second (a question to the X server at each tick) is well
# above this.
HIDDEN_WAKE_UPS_A_SECOND = 1.5
COUNTED_SECONDS = 20


def voluntary_switches(pid):
    """How often the program's main thread has given up the processor to
    wait: its wake-ups so far."""
    with open(f"/proc/{pid}/task/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError(f"no voluntary_ctxt_switches for {pid}")


def hidden_while_counting(desktop):
    """Starts the program, sets a count of 30 minutes running and hides the
    window in the tray; returns the program and its window."""
    program = desktop.start_program()
    window = desktop.wait_main_window()
    desktop.set_target(window, "30")
    desktop.hide_to_tray(window)
    return program, window


class HiddenWakeUpsTest(DesktopTestCase):
    def test_counting_in_the_tray_wakes_the_main_thread_at_most_once_a_second(self):
        with self.desktop(tray=True) as desktop:
            program, _ = hidden_while_counting(desktop)
            # The wake-ups are counted, not timed: the span only has to be
            # long enough that one extra a second shows clearly.
            before, start = voluntary_switches(program.pid), time.monotonic()
            time.sleep(COUNTED_SECONDS)
            woken, seconds = voluntary_switches(program.pid) - before, time.monotonic() - start
            self.assertTrue(program.running())
            self.assertTrue(desktop.docked_icons())
            self.assertLessEqual(woken / seconds, HIDDEN_WAKE_UPS_A_SECOND,
                                 f"{woken} wake-ups in {seconds:.1f} s")


class TrayLostTest(DesktopTestCase):
    def test_each_time_the_tray_ends_the_window_waits_minimised_and_each_new_tray_takes_it_back(self):
        with self.desktop(tray=True) as desktop:
            program, window = hidden_while_counting(desktop)
            for loss in range(1, 4):
                with self.subTest(loss=loss):
                    desktop.stop_tray()
                    desktop.wait_minimised_on_task_list(window)
                    self.assertEqual(desktop.wm_state(window), "Iconic")

                    desktop.start_tray()
                    wait_until(desktop.docked_icons, RESPONSE_TIMEOUT, "the icon to dock in the new tray")
                    wait_until(lambda: window not in desktop.client_list(), RESPONSE_TIMEOUT,
                               "the window back in the tray")
                    self.assertTrue(desktop.unmapped(window))

            desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the last tray")
            wait_until(lambda: desktop.wm_state(shown) == "Normal", RESPONSE_TIMEOUT, "the window on the screen")
            desktop.wait_count_running(shown)
            self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main(verbosity=2)
