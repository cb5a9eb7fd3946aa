"""Waiting for a condition with a deadline, never for a fixed time."""

import time

from .constants import POLL_INTERVAL


class Timeout(AssertionError):
    pass


def wait_until(condition, timeout, what):
    """Polls condition until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def settled(take):
    """A condition for wait_until: what take() gives once two polls in a
    row agree on something, else None. For what is still moving or still
    being drawn."""
    previous = [None]

    def agreed():
        value = take()
        same = value if value and value == previous[0] else None
        previous[0] = value
        return same
    return agreed
