"""The tray cycle on Cinnamon (5.6, 6.4 so far): the icon in the XApp
status applet, as xapp-sn-watcher hands it over, and the menu that the
watcher draws."""

import unittest

from desktops import cinnamon
from desktops.tray_cycle import TrayCycle


class CinnamonTest(TrayCycle, unittest.TestCase):
    shell = cinnamon.Cinnamon
    separators_told = True


if __name__ == "__main__":
    unittest.main(verbosity=2)
