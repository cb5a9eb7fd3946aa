"""What a kind of desktop must provide, checked as a class is made, with no
desktop started: a class that lacks one of the methods fails at once and
names it, rather than a test failing on a missing method halfway through a
session; and every kind of desktop the suites start lacks none. Also how a
desktop ends what it started, which must never reach what another suite
beside it started."""

import shutil
import signal
import subprocess
import unittest

from desktop import BaseDesktop, Desktop, TrayShell
from desktop.session import Servers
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


class EndingTest(unittest.TestCase):
    def test_a_group_is_signalled_while_its_leader_is_the_desktops_and_never_by_a_number_given_back(self):
        for reaped in (False, True):
            with self.subTest(reaped=reaped):
                # Another group, as another suite's X server or window
                # manager would be, running beside this desktop's.
                other = subprocess.Popen(["sleep", "60"], start_new_session=True)
                try:
                    leader = other
                    if reaped:
                        # The desktop's own process ended and was reaped; its
                        # number now leads the other group, as a number soon
                        # does where processes start by the hundred a second.
                        leader = subprocess.Popen(["true"], start_new_session=True)
                        leader.wait()
                        leader.pid = other.pid
                    Servers.signal_group(leader, signal.SIGTERM)
                    try:
                        ended = other.wait(timeout=2) == -signal.SIGTERM
                    except subprocess.TimeoutExpired:
                        ended = False
                    self.assertEqual(ended, not reaped)
                finally:
                    other.kill()
                    other.wait()


class StacksTest(unittest.TestCase):
    def test_the_stacks_of_a_waiting_process_name_where_it_waits(self):
        if not shutil.which("gdb"):
            self.skipTest("gdb is not installed")
        servers = Servers(self.id().split(".", 1)[-1])
        try:
            servers.start_process("sleeper", ["sleep", "600"])
            servers.record_stacks("sleeper")
            self.assertIn("nanosleep", servers.log_text("sleeper-stacks"))
        finally:
            servers.stop()
            servers.remove()


if __name__ == "__main__":
    unittest.main(verbosity=2)
