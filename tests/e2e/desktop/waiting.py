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
