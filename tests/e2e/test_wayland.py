"""A Wayland session: weston (headless) with XWayland. The program opens its
window through XWayland when the session offers it, and on Wayland when not."""

import os
import re
import unittest

from desktop import STARTUP_TIMEOUT, TITLE, DesktopTestCase, wait_until

SOCKET = "wayland-zadarid"


class WaylandTest(DesktopTestCase):
    def start_weston(self, desktop):
        """Starts weston with XWayland; returns XWayland's display."""
        desktop.spawn("weston", "weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                      "--xwayland", "--idle-time=0")
        number = wait_until(lambda: re.search(r"xserver listening on display (:\d+)", desktop.log_text("weston")),
                            STARTUP_TIMEOUT, "weston to offer XWayland").group(1)
        wait_until(lambda: os.path.exists(os.path.join(desktop.runtime_dir, SOCKET)), STARTUP_TIMEOUT,
                   "weston's socket")
        return number

    def test_window_opens_through_xwayland_and_on_wayland_without_it(self):
        cases = [
            # does the session offer XWayland, where the window opens
            (True, "XWayland"),
            (False, "Wayland"),
        ]
        for with_xwayland, where in cases:
            with self.subTest(where=where):
                desktop = self.desktop(label=where)
                try:
                    xwayland = self.start_weston(desktop)
                    desktop.display = desktop.env["DISPLAY"] = xwayland
                    # The session as a user has it: no platform chosen.
                    del desktop.env["QT_QPA_PLATFORM"]
                    session = {"WAYLAND_DISPLAY": SOCKET, "XDG_SESSION_TYPE": "wayland", "WAYLAND_DEBUG": "1"}
                    if not with_xwayland:
                        session["DISPLAY"] = ""
                    program = desktop.start_program(env=session)
                    on_wayland = f'set_title("{TITLE}")'
                    if with_xwayland:
                        wait_until(desktop.main_window, STARTUP_TIMEOUT, "the window to map on XWayland")
                        self.assertNotIn(on_wayland, program.log())
                    else:
                        wait_until(lambda: on_wayland in program.log(), STARTUP_TIMEOUT,
                                   "the window to open on Wayland")
                    self.assertTrue(program.running(), program.log())
                finally:
                    desktop.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
