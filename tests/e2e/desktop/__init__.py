"""A throw-away desktop for end-to-end tests of the program.

A desktop is made of parts, one module each, every part given what it
needs when it is made: session (Servers: the session's folders,
environment and servers, starting and ending them), x11 (asking the X
server about windows), input (a person's clicks and keys on an X server),
evidence (what a failed test leaves behind), program (the program and its
directory's files), sound (recording what the sound server plays);
constants and waiting hold what they all share. base says what every desktop
is (BaseDesktop) and what each kind must provide itself, and what a shell
that draws the tray itself adds (TrayShell); x11_desktop puts the parts
together as the desktop on an X server (Desktop). The desktops with shells of
their own are in the sibling package desktops.

Helpers the suites share: panels (the panels' settings), accessibility
(reading the program as a screen reader does), steps (steps of a person's
that several suites take); programs the tests run beside the program:
a11y_tree.py, a11y_menus.py and sni_watcher.py.

The suites import it as `desktop`: the runner (run_suite.py) puts its
folder on the path.

Configuration comes from the environment:
  ZADARID_PROGRAM       the built program (required)
  ZADARID_ALERT_SOUND   the built wycie.wav (required)
  ZADARID_E2E_OUTPUT    where screenshots and logs go (default: build/e2e-output)
  ZADARID_E2E_KEEP      set to keep the temporary folders for inspection
"""

import unittest

from .constants import (CLICK_MARGIN, CONTROLS, COUNT_DISPLAY, DOUBLE_CLICK_DELAY_MS, DOUBLE_CLICK_INTERVAL,
                        KEY_DELAY_MS, PIPEWIRE_NULL_SINK, PIPEWIRE_SINK, POLL_INTERVAL, REACTION_TIME, RECORDING_RATE,
                        RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, SOUND_MODULE, STARTUP_TIMEOUT, TARGET_BOX_HOLDS,
                        TITLE, TONE_FLOOR)
from .base import BaseDesktop, TrayShell
from .evidence import output_dir
from .program import Program, required_path
from .session import by_version, installed_version
from .sound import Recording
from .waiting import Timeout, settled, wait_until
from .x11_desktop import Desktop

__all__ = [
    "CLICK_MARGIN", "CONTROLS", "COUNT_DISPLAY", "DOUBLE_CLICK_DELAY_MS", "DOUBLE_CLICK_INTERVAL", "KEY_DELAY_MS",
    "PIPEWIRE_NULL_SINK", "PIPEWIRE_SINK", "POLL_INTERVAL", "REACTION_TIME", "RECORDING_RATE", "RESPONSE_TIMEOUT",
    "SCREEN_HEIGHT", "SCREEN_WIDTH", "SOUND_MODULE", "STARTUP_TIMEOUT", "TARGET_BOX_HOLDS", "TITLE", "TONE_FLOOR",
    "BaseDesktop", "Desktop", "DesktopTestCase", "Program", "Recording", "Timeout", "TrayShell", "by_version",
    "installed_version", "output_dir", "required_path", "settled", "wait_until",
]


class DesktopTestCase(unittest.TestCase):
    """Gives each test a fresh desktop that is torn down whatever happens."""

    def desktop(self, label="", **options):
        name = self.id().split(".", 1)[-1] + (("-" + label) if label else "")
        return Desktop(name, **options)

    def assertEnded(self, program, status=0, timeout=RESPONSE_TIMEOUT):
        self.assertEqual(program.wait_exit(timeout), status, program.log())
