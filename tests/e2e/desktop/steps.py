"""Steps of a person's that several suites take."""

from .waiting import wait_until


def answer_no(desktop):
    """Answers the alert's question "Nie" with Escape, once it shows, and
    waits for it to close."""
    question = wait_until(desktop.dialog, 15, "the alert's question")
    desktop.activate(question)
    desktop.key("Escape")
    wait_until(lambda: desktop.dialog() is None, 10, "the question to close")


def alert_now(desktop, window):
    """Starts a count of 0 minutes and puts the window away: the alert comes
    at the first tick."""
    desktop.set_target(window, "0")
    desktop.restart_and_hide(window)
