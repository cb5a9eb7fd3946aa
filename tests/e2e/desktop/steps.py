"""Steps of a person's that several suites take."""

from .constants import RESPONSE_TIMEOUT
from .waiting import wait_until


def answer(desktop, key, what="the alert's question"):
    """Answers a message box of the program's with a key once it shows
    (Return takes the default button, "Tak" or "OK"; Escape "Nie"), and
    waits for it to close. The program must still be running when the box
    comes, and say why when it is not."""
    program = desktop.program
    box = wait_until(lambda: desktop.dialog() or not program.running(), RESPONSE_TIMEOUT, what)
    if not program.running():
        raise AssertionError(f"the program ended before {what} showed:\n{program.log()}")
    desktop.activate(box)
    desktop.key(key)
    wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, f"{what} to close")


def alert_now(desktop, window):
    """Starts a count of 0 minutes and puts the window away: the alert comes
    at the first tick."""
    desktop.set_target(window, "0")
    desktop.restart_and_hide(window)
