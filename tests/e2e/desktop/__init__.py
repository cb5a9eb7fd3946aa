"""A throw-away desktop for end-to-end tests of the program.

Each job has its module: session (the desktop's servers, starting and
stopping them), x11 (asking the X server about windows), input (a person's
clicks and keys), evidence (what a failed test leaves behind), program (the
program and its directory's files), sound (recording what the sound server
plays); constants and waiting hold what they all share. Desktop puts them
together.

Configuration comes from the environment:
  ZADARID_PROGRAM       the built program (required)
  ZADARID_ALERT_SOUND   the built wycie.wav (required)
  ZADARID_E2E_OUTPUT    where screenshots and logs go (default: build/e2e-output)
  ZADARID_E2E_KEEP      set to keep the temporary folders for inspection
"""

import unittest

from .constants import (CLICK_MARGIN, CONTROLS, COUNT_DISPLAY, DOUBLE_CLICK_DELAY_MS, DOUBLE_CLICK_INTERVAL,
                        KEY_DELAY_MS, PIPEWIRE_NULL_SINK, PIPEWIRE_SINK, POLL_INTERVAL, REACTION_TIME, RECORDING_RATE,
                        SCREEN_HEIGHT, SCREEN_WIDTH, SOUND_MODULE, STARTUP_TIMEOUT, TARGET_BOX_HOLDS, TITLE, TONE_FLOOR,
                        WINDOW_SUMMARY)
from .evidence import Evidence, output_dir
from .input import Input
from .program import Program, ProgramFiles, required_path
from .session import Session, by_version, installed_version
from .sound import Recording, Sound
from .waiting import Timeout, wait_until
from .x11 import X11

__all__ = [
    "CLICK_MARGIN", "CONTROLS", "COUNT_DISPLAY", "DOUBLE_CLICK_DELAY_MS", "DOUBLE_CLICK_INTERVAL", "KEY_DELAY_MS",
    "PIPEWIRE_NULL_SINK", "PIPEWIRE_SINK", "POLL_INTERVAL", "REACTION_TIME", "RECORDING_RATE", "SCREEN_HEIGHT",
    "SCREEN_WIDTH", "SOUND_MODULE", "STARTUP_TIMEOUT", "TARGET_BOX_HOLDS", "TITLE", "TONE_FLOOR", "WINDOW_SUMMARY",
    "Desktop", "DesktopTestCase", "Program", "Recording", "Timeout", "by_version", "installed_version",
    "output_dir", "required_path", "wait_until",
]


class Desktop(Session, X11, Input, Evidence, ProgramFiles, Sound):
    """One desktop: its session, its windows, a person's input, the evidence
    it keeps, the program and its sound."""


class DesktopTestCase(unittest.TestCase):
    """Gives each test a fresh desktop that is torn down whatever happens."""

    def desktop(self, label="", **options):
        name = self.id().split(".", 1)[-1] + (("-" + label) if label else "")
        return Desktop(name, **options)

    def assertEnded(self, program, status=0, timeout=10):
        self.assertEqual(program.wait_exit(timeout), status, program.log())
