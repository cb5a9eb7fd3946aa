"""The tray cycle on sway 1.7 with waybar, headless: the program as sway
starts it, which makes it choose XWayland, and on Wayland itself, where it
cannot place its window (sway centres it) and so where it comes back is
reported, not required."""

import unittest

from desktops import sway
from desktops.tray_cycle import TrayCycle


class SwayXwaylandTest(TrayCycle, unittest.TestCase):
    shell = sway.Sway


class SwayNativeTest(TrayCycle, unittest.TestCase):
    shell = sway.Sway
    options = {"native": True}
    place_kept = False


if __name__ == "__main__":
    unittest.main(verbosity=2)
