"""The program in a desktop session, under a session manager of the test's
own (tests/e2e/minimal_session_manager.cpp)."""

import signal
import unittest

from desktop import RESPONSE_TIMEOUT, DesktopTestCase, required_path, wait_until

# The restart style hint a client sets so that it is not started again.
SM_RESTART_NEVER = 3


def manager_said(desktop, line):
    return line in desktop.log_text("session-manager").splitlines()


def join_session(desktop):
    """Starts the test's session manager and the program under it; returns
    both and the program's window once the program has joined the session."""
    manager = desktop.spawn("session-manager", required_path("ZADARID_SESSION_MANAGER"))
    address = wait_until(lambda: next((line.split("=", 1)[1] for line in
                                       desktop.log_text("session-manager").splitlines()
                                       if line.startswith("SESSION_MANAGER=")), None),
                         RESPONSE_TIMEOUT, "the session manager to listen")
    program = desktop.start_program(env={"SESSION_MANAGER": address})
    window = desktop.wait_main_window()
    wait_until(lambda: manager_said(desktop, "registered"), RESPONSE_TIMEOUT, "the program to join the session")
    return manager, program, window


class SessionTest(DesktopTestCase):
    def test_checkpoint_and_cancelled_logout_save_and_go_on_and_the_session_end_ends(self):
        with self.desktop() as desktop:
            manager, program, window = join_session(desktop)

            def said(line):
                return manager_said(desktop, line)

            desktop.set_target(window, "37")
            manager.send_signal(signal.SIGUSR1)
            wait_until(lambda: said("save-yourself-done 1"), RESPONSE_TIMEOUT, "the program to finish its checkpoint")
            self.assertEqual(desktop.read_file("licz.txt"), b" 37 \r\n")
            self.assertTrue(said(f"restart-style-hint {SM_RESTART_NEVER}"),
                            desktop.log_text("session-manager"))
            # Still there and counting after the checkpoint.
            self.assertTrue(program.running(), program.log())
            self.assertEqual(desktop.main_window(), window)
            desktop.click_control(window, "restartButton")
            desktop.wait_count_running(window)

            # A logout that another program cancels: saved, and still there.
            desktop.set_target(window, "39")
            manager.send_signal(signal.SIGRTMIN)
            wait_until(lambda: said("logout-cancelled"), RESPONSE_TIMEOUT, "the logout to be cancelled")
            self.assertEqual(desktop.read_file("licz.txt"), b" 39 \r\n")
            desktop.wait_count_running(window)
            self.assertTrue(program.running(), program.log())

            desktop.set_target(window, "38")
            manager.send_signal(signal.SIGUSR2)
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 38 \r\n")

    def test_program_goes_on_counting_when_the_session_manager_dies_and_a_later_logout_saves(self):
        with self.desktop() as desktop:
            desktop.write_file("licz.txt", b" 12 \r\n")
            manager, program, window = join_session(desktop)
            desktop.activate(window)
            desktop.click_control(window, "restartButton")
            desktop.wait_count_running(window)
            manager.kill()
            manager.wait(timeout=RESPONSE_TIMEOUT)

            # No logout: the count goes on and the window takes input.
            desktop.wait_count_running(window)
            desktop.set_target(window, "44")
            self.assertTrue(program.running(), program.log())
            self.assertEqual(desktop.read_file("licz.txt"), b" 12 \r\n")

            # The logout's own signal still ends it, saved.
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 44 \r\n", program.log())


if __name__ == "__main__":
    unittest.main(verbosity=2)
