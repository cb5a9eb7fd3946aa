"""The tray cycle on sway 1.7 with waybar, headless: the program as sway
starts it, which makes it choose XWayland, and on Wayland itself, where it
cannot place its window (sway centres it) and so where it comes back is
reported, not required."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktops import sway  # noqa: E402
from tray_cycle import TrayCycle  # noqa: E402


class SwayXwaylandTest(TrayCycle, unittest.TestCase):
    shell = sway.Sway


class SwayNativeTest(TrayCycle, unittest.TestCase):
    shell = sway.Sway
    options = {"native": True}
    place_kept = False


if __name__ == "__main__":
    unittest.main(verbosity=2)
