"""The tray cycle on KDE Plasma (5.27, 6.3, 6.7 so far): the
icon in the panel, as Plasma has it by default, and in the system tray's
pop-up, with the program set "always hidden" in the tray's settings."""

import unittest

from desktops import kde
from desktops.tray_cycle import TrayCycle


class PlasmaPanelTest(TrayCycle, unittest.TestCase):
    shell = kde.Plasma


class PlasmaHiddenTest(TrayCycle, unittest.TestCase):
    shell = kde.Plasma
    options = {"hidden": True}


if __name__ == "__main__":
    unittest.main(verbosity=2)
