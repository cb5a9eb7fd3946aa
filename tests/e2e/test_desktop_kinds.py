"""What a kind of desktop must provide, checked as a class is made, with no
desktop started: a class that lacks one of the methods fails at once and
names it, rather than a test failing on a missing method halfway through a
session; and every kind of desktop the suites start lacks none."""

import unittest

from desktop import BaseDesktop, Desktop, TrayShell
from desktops.cinnamon import Cinnamon
from desktops.gnome import GnomeShell
from desktops.kde import Plasma
from desktops.mate import Mate
from desktops.sway import Sway


def _does_nothing(self, *args, **kwargs):
    return None


def desktop_class(bases, lacking=None):
    """A kind of desktop that provides every method its bases ask for but
    lacking, each doing nothing."""
    required = set().union(*(base.__abstractmethods__ for base in bases))
    return type("Lacking" if lacking else "Complete", bases,
                {name: _does_nothing for name in required if name != lacking})


class DesktopKindsTest(unittest.TestCase):

    def test_a_desktop_lacking_a_method_fails_as_it_is_made_and_names_it(self):
        cases = [((BaseDesktop,), name) for name in sorted(BaseDesktop.__abstractmethods__)]
        cases += [((Desktop, TrayShell), name) for name in sorted(TrayShell.__abstractmethods__)]
        for bases, lacking in cases:
            with self.subTest(bases=[base.__name__ for base in bases], lacking=lacking):
                with self.assertRaisesRegex(TypeError, rf"\b{lacking}\b"):
                    desktop_class(bases, lacking)("lacking")

    def test_a_desktop_providing_every_method_is_made(self):
        for bases in ((BaseDesktop,), (Desktop, TrayShell)):
            with self.subTest(bases=[base.__name__ for base in bases]):
                desktop = desktop_class(bases)("complete")
                desktop.close()

    def test_the_desktops_the_suites_start_lack_no_method(self):
        for kind in (Desktop, Plasma, Sway, GnomeShell, Cinnamon, Mate):
            with self.subTest(kind.__name__):
                self.assertEqual(kind.__abstractmethods__, frozenset())

    def test_the_shells_are_desktops_with_a_tray_of_their_own(self):
        for kind in (Plasma, Sway, GnomeShell, Cinnamon, Mate):
            with self.subTest(kind.__name__):
                self.assertTrue(issubclass(kind, BaseDesktop) and issubclass(kind, TrayShell))


if __name__ == "__main__":
    unittest.main(verbosity=2)
