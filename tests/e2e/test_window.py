"""The program's window on a real X server with a window manager."""

import os
import signal
import unittest

from desktop import RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, TITLE, DesktopTestCase, wait_until

# _MOTIF_WM_HINTS fields and bits.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64


class WindowTest(DesktopTestCase):
    def test_window_opens_centred_with_fixed_size_and_close_button_only(self):
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.wait_painted(window)
            desktop.screenshot("window.png")

            self.assertEqual(desktop.text(window, "_NET_WM_NAME"), TITLE)
            self.assertEqual(desktop.geometry(window)[2:], (271, 262))

            # Centred frame and all.
            x, y, width, height = desktop.frame_geometry(window)
            self.assertLessEqual(abs(x + width / 2 - SCREEN_WIDTH / 2), 1, (x, y))
            self.assertLessEqual(abs(y + height / 2 - SCREEN_HEIGHT / 2), 1, (x, y))

            self.assertEqual(desktop.size_limits(window), ((271, 262), (271, 262)))

            flags, functions, decorations = desktop.prop_numbers(window, "_MOTIF_WM_HINTS")[:3]
            self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS, hex(flags))
            self.assertFalse(functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
                             hex(functions))
            self.assertTrue(functions & MWM_FUNC_CLOSE, hex(functions))
            self.assertFalse(decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
                             hex(decorations))

            # The window manager agrees that it cannot be resized.
            actions = desktop.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
            self.assertIn("_NET_WM_ACTION_CLOSE", actions)
            self.assertNotIn("_NET_WM_ACTION_RESIZE", actions)
            self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)

            self.assertIn(window, desktop.client_list())
            self.assertNotIn("SKIP_TASKBAR", desktop.net_wm_state(window))

    def test_link_buttons_open_their_addresses(self):
        cases = [
            ("firstSiteButton", {}, "http://harnox.example"),
            ("secondSiteButton", {"pol.txt": b"abc\r\nignored\r\n"},
             "http://pelmirov.example/pages/index.php?refid=abc"),
            ("secondSiteButton", {}, "http://pelmirov.example/pages/index.php?refid=admin"),
            ("signUpButton", {"pol2.txt": b"xyz\n"}, "http://trelk.example/?refid=xyz"),
        ]
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            for button, files, expected in cases:
                with self.subTest(button=button, files=files):
                    for name in ("pol.txt", "pol2.txt"):
                        path = os.path.join(desktop.program_dir, name)
                        if os.path.exists(path):
                            os.remove(path)
                    for name, content in files.items():
                        desktop.write_file(name, content)
                    before = len(desktop.opened())
                    desktop.click_control(window, button)
                    wait_until(lambda: len(desktop.opened()) > before, RESPONSE_TIMEOUT, f"{button} to open an address")
                    self.assertEqual(desktop.opened()[before:], [expected])

    def test_enter_and_space_press_the_focused_button_and_enter_in_the_text_box_nothing(self):
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            # Tab from the start: restart, hide, the first site, then the second site,
            # the minutes box and sign-up.
            steps = [
                (["Tab", "Tab", "Tab", "Return"], "http://harnox.example"),
                (["Tab", "space"], "http://pelmirov.example/pages/index.php?refid=admin"),
                (["Tab", "Return", "Tab", "Return"], "http://trelk.example/?refid=admin"),
            ]
            for count, (keys, address) in enumerate(steps, 1):
                desktop.key(*keys)
                wait_until(lambda: len(desktop.opened()) >= count, RESPONSE_TIMEOUT, f"{keys} to open an address")
            self.assertEqual(desktop.opened(), [address for _, address in steps])

    def test_every_way_of_closing_saves_the_target_and_ends_the_program(self):
        def window_manager_close(desktop, program, window):
            desktop.run("wmctrl", "-i", "-c", hex(window))

        def alt_f4(desktop, program, window):
            desktop.activate(window)
            desktop.key("alt+F4")

        def send(number):
            return lambda desktop, program, window: program.process.send_signal(number)

        closes = [
            ("window manager", window_manager_close),
            ("Alt+F4", alt_f4),
            ("SIGTERM", send(signal.SIGTERM)),
            ("SIGHUP", send(signal.SIGHUP)),
            ("SIGINT", send(signal.SIGINT)),
        ]
        with self.desktop() as desktop:
            for label, close in closes:
                with self.subTest(close=label):
                    desktop.write_file("licz.txt", b" 45 \r\n")
                    program = desktop.start_program()
                    window = desktop.wait_main_window()
                    desktop.set_target(window, "30")
                    close(desktop, program, window)
                    self.assertEnded(program)
                    self.assertEqual(desktop.read_file("licz.txt"), b" 30 \r\n")
                    wait_until(lambda: desktop.main_window(visible_only=False) is None, RESPONSE_TIMEOUT,
                               "the window to be gone")


if __name__ == "__main__":
    unittest.main(verbosity=2)
