"""The program's boxes and its window once it has been in the tray: the
alert's question where it belongs under KDE's window manager, alert after
alert, and on the screen whatever was pasted as the target; every box as far
off the task list as the window; and a window that openbox minimises anyway
still within reach."""

import os
import re
import unittest

from desktop import RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, TARGET_BOX_HOLDS, DesktopTestCase, wait_until
from desktop.accessibility import nodes, read_tree, top_level

# Enough alerts to have caught, all but surely, a fault seen in one alert of
# five: (4/5) ** 15 is about 3.5 %.
ALERTS = 15


def centre(rectangle):
    x, y, width, height = rectangle
    return x + width / 2, y + height / 2


def work_area(desktop):
    """The screen less the panels; the whole screen while the window manager
    has not said otherwise."""
    return desktop.work_area() or (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)


def alert_and_its_question(desktop, window):
    """Hides the window with a count of 0 minutes and waits for the alert:
    the window back and its question painted."""
    desktop.restart_and_hide(window)
    question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the alert's question")
    shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back at the alert")
    desktop.wait_painted(question)
    return shown, question


def answer_no(desktop, question):
    desktop.activate(question)
    desktop.key("Escape")
    wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")


def assert_off_task_list(test, desktop, window, what):
    wait_until(lambda: "SKIP_TASKBAR" in desktop.net_wm_state(window), RESPONSE_TIMEOUT,
               f"{what} to be off the task list")
    test.assertNotIn("HIDDEN", desktop.net_wm_state(window), what)


def offer_on_clipboard(desktop, text):
    """Puts text on the clipboard, as a person who copied it elsewhere, and
    waits until it is there to paste."""
    path = os.path.join(desktop.root, "copied.txt")
    with open(path, "w", encoding="utf-8") as copied:
        copied.write(text)
    desktop.spawn("xclip", "xclip", "-quiet", "-selection", "clipboard", path)
    wait_until(lambda: "UTF8_STRING" in desktop.run("xclip", "-o", "-selection", "clipboard", "-t", "TARGETS",
                                                    check=False), RESPONSE_TIMEOUT, "the text on the clipboard")


class QuestionPlaceTest(DesktopTestCase):
    def test_alerts_question_comes_centred_on_the_window_every_time_under_kwin(self):
        with self.desktop(tray=True, window_manager="kwin") as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            misplaced = []
            for alert in range(ALERTS):
                window, question = alert_and_its_question(desktop, window)
                box, owner = desktop.frame_geometry(question), desktop.frame_geometry(window)
                (box_x, box_y), (owner_x, owner_y) = centre(box), centre(owner)
                if abs(box_x - owner_x) > 1 or abs(box_y - owner_y) > 1:
                    misplaced.append((alert, box, owner))
                answer_no(desktop, question)
            self.assertEqual(misplaced, [], "(alert, the question's frame, the window's frame)")

            # Dragged against the screen's right edge, the window has no room
            # beside it for the wide question: the question stays on the
            # screen, as near the middle of the window as it fits.
            area_x, area_y, area_width, area_height = work_area(desktop)
            x, y, width, height = desktop.frame_geometry(window)
            desktop.xdotool("windowmove", "--sync", window, area_x + area_width - width - 4, y)
            wait_until(lambda: desktop.frame_geometry(window)[0] > area_x + area_width - width - 40, RESPONSE_TIMEOUT,
                       "the window to move to the right edge")
            window, question = alert_and_its_question(desktop, window)
            box = desktop.frame_geometry(question)
            self.assertEqual(box[0] + box[2], area_x + area_width, box)
            self.assertLessEqual(abs(centre(box)[1] - centre(desktop.frame_geometry(window))[1]), 1, box)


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
            desktop.choose_in_menu(wait_until(desktop.popup_menu, RESPONSE_TIMEOUT, "the tray menu to open"), 2)
            failure = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the message that the site cannot be opened")
            self.assertTrue(desktop.unmapped(window))
            assert_off_task_list(self, desktop, failure, "the message")


def within(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return left <= x and x + width <= left + outer_width and top <= y and y + height <= top + outer_height


def paste_as_target(desktop, window, text):
    """Pastes text over what the minutes box holds, as a person who copied
    it elsewhere, and waits until the program has taken the paste in."""
    offer_on_clipboard(desktop, text)
    desktop.activate(window)
    desktop.click_control(window, "targetMinutesBox")
    desktop.key("ctrl+a", "ctrl+v")
    desktop.barrier(window)


def answer_buttons(desktop, program):
    """The open question's buttons as a screen reader finds them: their
    names and where they are on the screen."""
    def buttons():
        question = top_level(read_tree(desktop, program), "alert")
        found = {node["name"]: node["extents"] for node in nodes(question or {"children": []})
                 if node["role"] == "push button"}
        return found if found.keys() == {"Tak", "Nie"} else None
    return wait_until(buttons, RESPONSE_TIMEOUT, "the question's buttons in the accessibility tree")


class LongTargetTest(DesktopTestCase):
    def test_a_pasted_target_of_many_lines_or_as_long_as_the_box_holds_gives_a_question_on_the_screen(self):
        words = ("0 " + "słowo " * TARGET_BOX_HOLDS)[:TARGET_BOX_HOLDS]
        pastes = [
            # Each counts as 0 minutes: the alert comes at the first tick.
            ("lines", "0" + "\nx" * 60),
            ("lines ended with CR LF", "0" + "\r\nx" * 60),
            ("line separators", "0" + "\u2028x" * 60),
            ("paragraph separators", "0" + "\u2029x" * 60),
            ("as long as the box holds, in words", words),
            ("as long as the box holds, one word", "0" + "x" * (TARGET_BOX_HOLDS - 1)),
        ]
        with self.desktop() as desktop:
            desktop.start_accessibility_bus()
            desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            program = desktop.start_program()
            window = desktop.wait_main_window()
            area = work_area(desktop)
            for name, text in pastes:
                with self.subTest(name):
                    paste_as_target(desktop, window, text)
                    desktop.click_control(window, "restartButton")
                    question = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the alert's question")
                    try:
                        desktop.wait_painted(question)
                        frame = desktop.frame_geometry(question)
                        self.assertTrue(within(frame, area), (frame, area))
                        buttons = answer_buttons(desktop, program)
                        for button, place in buttons.items():
                            self.assertTrue(within(place, desktop.geometry(question)), (button, place, frame))
                        # "Nie", clicked where it shows, answers.
                        x, y, width, height = buttons["Nie"]
                        desktop.click_at(x + width // 2, y + height // 2)
                        wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the question to close")
                    finally:
                        if desktop.dialog():
                            answer_no(desktop, question)
                    desktop.wait_painted(window)


def resident_memory_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return None


# What the program may hold after a paste: a bound for a failure, far above
# what it holds (some 30 MB, 60 while the paste comes in).
MEMORY_BOUND_MB = 250


class HugePasteTest(DesktopTestCase):
    def test_ten_megabytes_pasted_into_the_minutes_box_are_refused_and_cost_little(self):
        with self.desktop() as desktop:
            desktop.write_file("licz.txt", b" 45 \r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            # A number, cut at any length, would read as another one.
            paste_as_target(desktop, window, "7" * (10 << 20))
            # The box keeps its focus and its cursor blinks on: the next
            # click is answered all the same, and the memory stays small.
            desktop.activate(window)
            desktop.click_control(window, "targetMinutesBox")
            desktop.barrier(window)
            self.assertLess(resident_memory_mb(program.pid), MEMORY_BOUND_MB)
            desktop.run("wmctrl", "-i", "-c", hex(window))
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 45 \r\n")


def back_from_one_trip_to_the_tray(desktop):
    """Starts the program, counting, hides it and brings it back with the
    icon; returns its window, once the icon has left the tray."""
    desktop.start_program()
    window = desktop.wait_main_window()
    desktop.restart_and_hide(window)
    desktop.click(desktop.reach_tray_icon(), 11, 11, repeat=2)
    window = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the tray")
    wait_until(lambda: not desktop.docked_icons(), RESPONSE_TIMEOUT, "the icon to leave the tray")
    return window


class MinimiseTest(DesktopTestCase):
    def test_window_minimised_by_openbox_after_a_trip_to_the_tray_goes_back_to_the_tray(self):
        with self.desktop(tray=True) as desktop:
            window = back_from_one_trip_to_the_tray(desktop)
            place = desktop.frame_geometry(window)

            # openbox draws a minimise button although the window asks for
            # none; its own command does what that button does.
            desktop.xdotool("windowminimize", window)
            icon = desktop.reach_tray_icon()
            wait_until(lambda: desktop.unmapped(window), RESPONSE_TIMEOUT, "the window to leave the screen")

            desktop.click(icon, 11, 11, repeat=2)
            shown = wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window back from the tray again")
            wait_until(lambda: desktop.frame_geometry(shown) == place, RESPONSE_TIMEOUT, "the window in its place")
            self.assertEqual(desktop.wm_state(shown), "Normal")
            desktop.wait_count_running(shown)

    def test_message_minimised_after_a_trip_to_the_tray_comes_back_with_its_window(self):
        with self.desktop(tray=True) as desktop:
            window = back_from_one_trip_to_the_tray(desktop)
            with open(os.path.join(desktop.bin, "xdg-open"), "a", encoding="utf-8") as opener:
                opener.write("exit 4\n")
            desktop.activate(window)
            desktop.click_control(window, "firstSiteButton")
            box = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the message that the site cannot be opened")

            # openbox minimises the box and its window together.
            desktop.xdotool("windowminimize", box)
            wait_until(lambda: desktop.wm_state(box) == "Iconic", RESPONSE_TIMEOUT, "the message minimised")
            wait_until(lambda: desktop.wm_state(box) == "Normal" and desktop.main_window() == window
                       and desktop.wm_state(window) == "Normal", RESPONSE_TIMEOUT, "the message and its window back")
            self.assertEqual(desktop.docked_icons(), [])
            desktop.activate(box)
            desktop.key("Return")
            wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the message to close")
            desktop.wait_count_running(window)

    def test_window_minimised_after_the_tray_host_has_gone_stays_on_the_screen(self):
        with self.desktop(tray=True) as desktop:
            window = back_from_one_trip_to_the_tray(desktop)
            desktop.stop_tray()

            # Every change of the window's state, in order.
            desktop.spawn("wm-state", "xprop", "-spy", "-id", str(window), "WM_STATE")
            wait_until(lambda: "Normal" in desktop.log_text("wm-state"), RESPONSE_TIMEOUT, "xprop to report the state")

            # With nowhere to go and no taskbar button, the window comes back.
            desktop.xdotool("windowminimize", window)
            wait_until(lambda: re.findall(r"window state: (\w+)", desktop.log_text("wm-state"))[-2:]
                       == ["Iconic", "Normal"], RESPONSE_TIMEOUT, "the window minimised and back on the screen")
            self.assertEqual(desktop.main_window(), window)
            # The window manager sets the state before the window is drawn.
            wait_until(lambda: desktop.map_state(window) == "IsViewable", RESPONSE_TIMEOUT, "the window on the screen")
            desktop.wait_count_running(window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
