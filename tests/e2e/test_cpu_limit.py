"""A soft CPU-time limit (prlimit --cpu=SOFT:HARD) reached: the kernel's
warning, SIGXCPU, ends the program as SIGTERM does, with the typed target
saved and status 0."""

import shutil
import unittest

from desktop import RESPONSE_TIMEOUT, DesktopTestCase, wait_until


class CpuLimitTest(DesktopTestCase):
    def setUp(self):
        if not shutil.which("prlimit"):
            self.skipTest("needs prlimit (util-linux)")

    def test_the_soft_limits_warning_saves_the_target_and_ends_with_status_0(self):
        with self.desktop() as desktop:
            # No core file, should the warning kill the program.
            program = desktop.start_program(launcher=("prlimit", "--core=0", "--"))
            window = desktop.wait_main_window()
            desktop.set_target(window, "7")

            # A soft limit below what the program has used: the kernel warns
            # at the first clock tick that finds it running. It runs as it
            # handles a person's input, here opening and closing the minutes
            # box's menu, which leaves the box as it is.
            desktop.run("prlimit", f"--pid={program.pid}", "--cpu=0:unlimited")

            def ended():
                try:
                    desktop.click_control(window, "targetMinutesBox", button=3)
                    desktop.key("Escape")
                except Exception:
                    # The window went while the input was sent.
                    if program.running():
                        raise
                return not program.running()
            wait_until(ended, RESPONSE_TIMEOUT, "the program to reach its soft CPU-time limit")

            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 7 \r\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
