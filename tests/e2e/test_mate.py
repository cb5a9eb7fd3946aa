"""The tray cycle on MATE (1.26 with mate-panel 1.27 so far): the icon in
mate-panel's notification area, as a StatusNotifierItem, and the menu that
the area draws."""

import unittest

from desktops import mate
from desktops.tray_cycle import TrayCycle


class MateTest(TrayCycle, unittest.TestCase):
    shell = mate.Mate
    separators_told = True


if __name__ == "__main__":
    unittest.main(verbosity=2)
