"""Where the alert brings the window and its question, under openbox with
an XEmbed tray (tint2): within the screen left after a monitor went away,
and onto the virtual desktop the user is on."""

import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until

# A minute: the shortest target, and the time the test has to change the
# desktop under the program before the alert.
ALERT_TIMEOUT = 60 + 30


# Shrinks the X server's one screen through RandR, as an unplugged monitor
# does to a desktop spanning two: a mode of the new size on the one output,
# then the screen cut to it. The server drops a mode with the connection
# that made it, and the screen's size with it, so the helper stays until
# the desktop ends it.
SHRINK_SCREEN = """
import signal, sys
from Xlib import display
from Xlib.ext import randr
width, height = int(sys.argv[1]), int(sys.argv[2])
connection = display.Display()
screen = connection.screen()
resources = randr.get_screen_resources(screen.root)
output, crtc = resources.outputs[0], resources.crtcs[0]
shown = randr.get_crtc_info(connection, crtc, resources.config_timestamp)
mode = screen.root.xrandr_create_mode(
    {"id": 0, "width": width, "height": height, "dot_clock": 0, "h_sync_start": 0, "h_sync_end": 0, "h_total": 0,
     "h_skew": 0, "v_sync_start": 0, "v_sync_end": 0, "v_total": 0, "name_length": 0, "flags": 0},
    f"{width}x{height}").mode
randr.add_output_mode(connection, output, mode)
randr.set_crtc_config(connection, crtc, resources.config_timestamp, 0, 0, mode, shown.rotation, [output])
screen.root.xrandr_set_screen_size(width, height, screen.width_in_mms * width // screen.width_in_pixels,
                                   screen.height_in_mms)
connection.sync()
signal.pause()
"""


def shrink_screen(desktop, width, height):
    desktop.spawn("shrink-screen", "/usr/bin/python3", "-c", SHRINK_SCREEN, str(width), str(height))
    wait_until(lambda: (desktop.work_area() or (0, 0, 0, 0))[2] == width, RESPONSE_TIMEOUT,
               "the work area to shrink with the screen")


def assert_within(test, inner, outer, what):
    x, y, width, height = inner
    area_x, area_y, area_width, area_height = outer
    test.assertTrue(area_x <= x and area_y <= y and x + width <= area_x + area_width
                    and y + height <= area_y + area_height, f"{what} at {inner}, the work area {outer}")


class ScreenShrunkTest(DesktopTestCase):
    def test_alert_brings_the_window_from_a_monitor_gone_back_within_the_screen_left(self):
        with self.desktop(tray=True, screen=(2048, 768)) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            # Put on the right half: the monitor that goes away.
            desktop.xdotool("windowmove", window, 1400, 200)
            wait_until(lambda: desktop.frame_geometry(window)[0] >= 1024, RESPONSE_TIMEOUT,
                       "the window on the right half")
            desktop.set_target(window, "1")
            desktop.hide_to_tray(window)

            shrink_screen(desktop, 1024, 768)
            question = wait_until(desktop.dialog, ALERT_TIMEOUT, "the alert's question")
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window at the alert")
            desktop.wait_painted(shown)
            assert_within(self, desktop.frame_geometry(shown), desktop.work_area(), "the window")
            assert_within(self, desktop.frame_geometry(question), desktop.work_area(), "the question")


def desktop_of(desktop, window):
    numbers = desktop.prop_numbers(window, "_NET_WM_DESKTOP")
    return numbers[0] if numbers else None


def current_desktop(desktop):
    return desktop.prop_numbers(None, "_NET_CURRENT_DESKTOP")[0]


def alert_question(desktop):
    """The program's message box once the window manager has put it on a
    desktop: in sight, or kept unmapped on another desktop."""
    for window in desktop.windows_named(TITLE, visible_only=False):
        if desktop.window_type(window) == "DIALOG" and desktop_of(desktop, window) is not None:
            return window
    return None


class VirtualDesktopsTest(DesktopTestCase):
    def test_alert_brings_the_window_and_its_question_to_the_desktop_in_use(self):
        with self.desktop(tray=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            # Once in the tray and back: off the task list for the rest of
            # the run.
            desktop.activate(window)
            desktop.press_hide_and_answer(window, "Return")
            desktop.click(desktop.wait_hidden_in_tray(window), 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the tray")
            wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(shown), RESPONSE_TIMEOUT,
                       "the window off the task list")
            self.assertGreaterEqual(desktop.prop_numbers(None, "_NET_NUMBER_OF_DESKTOPS")[0], 2)

            desktop.set_target(shown, "1")
            desktop.click_control(shown, "restartButton")
            desktop.wait_count_running(shown)
            # The window sent to the second desktop; the user stays on the first.
            desktop.run("wmctrl", "-i", "-r", str(shown), "-t", "1")
            desktop.run("wmctrl", "-s", "0")
            wait_until(lambda: desktop_of(desktop, shown) == 1 and current_desktop(desktop) == 0, RESPONSE_TIMEOUT,
                       "the window on the second desktop, the first in use")
            wait_until(lambda: desktop.map_state(shown) != "IsViewable", RESPONSE_TIMEOUT, "the window out of sight")

            question = wait_until(lambda: alert_question(desktop), ALERT_TIMEOUT, "the alert's question")
            in_use = current_desktop(desktop)
            for what, each in (("the window", shown), ("the question", question)):
                wait_until(lambda: desktop_of(desktop, each) == in_use, RESPONSE_TIMEOUT,
                           f"{what} on the desktop in use")
                wait_until(lambda: desktop.map_state(each) == "IsViewable", RESPONSE_TIMEOUT, f"{what} in sight")


if __name__ == "__main__":
    unittest.main(verbosity=2)
