"""The desktops the tests start are sessions like a login's: a service that
the session bus starts on request reaches the session's display, whichever
came up first, the bus or the display. KWin, for one, asks the bus for its
global shortcuts service as it starts, and does not survive that service
failing to reach the display."""

import os
import unittest

from desktop import STARTUP_TIMEOUT, Desktop, wait_until
from desktops.sway import Sway

PROBE = "org.zadarid.DisplayProbe"


def install_probe(desktop):
    """A service the session bus starts on request, which tells in a file
    which display it was given and whether that display answered. Returns
    the file's path."""
    result = os.path.join(desktop.runtime_dir, "probe-result")
    script = os.path.join(desktop.bin, "display-probe")
    with open(script, "w", encoding="utf-8") as out:
        out.write("#!/bin/sh\n"
                  "xdpyinfo >/dev/null 2>&1\n"
                  f"printf '%s %s\\n' \"$?\" \"$DISPLAY\" > '{result}.part' && mv '{result}.part' '{result}'\n"
                  # A service that ends at once with a failure ends the
                  # request with it; one that ends well is waited for.
                  "exit 1\n")
    os.chmod(script, 0o755)
    services = os.path.join(desktop.env["XDG_DATA_HOME"], "dbus-1", "services")
    os.makedirs(services)
    with open(os.path.join(services, f"{PROBE}.service"), "w", encoding="utf-8") as out:
        out.write(f"[D-BUS Service]\nName={PROBE}\nExec={script}\n")
    return result


def read(path):
    try:
        with open(path, encoding="utf-8") as result:
            return result.read().strip()
    except FileNotFoundError:
        return None


class SessionBusTest(unittest.TestCase):

    def check(self, desktop):
        result = install_probe(desktop)
        with desktop:
            # The probe never takes its name, so the request fails once it
            # has run.
            desktop.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName",
                        f"string:{PROBE}", "uint32:0", check=False, timeout=60)
            answer = wait_until(lambda: read(result), STARTUP_TIMEOUT, "the bus to start the probe")
            self.assertEqual(answer, f"0 {desktop.display}",
                             "status of xdpyinfo and DISPLAY in a service the bus started")

    def test_a_service_the_bus_starts_reaches_the_display(self):
        for window_manager in ("openbox", "xfwm4", "kwin", "mutter"):
            with self.subTest(window_manager):
                self.check(Desktop(f"{self.id().split('.', 1)[-1]}-{window_manager}",
                                   window_manager=window_manager))

    def test_a_service_the_bus_starts_reaches_the_display_sway_gives_it(self):
        self.check(Sway(self.id().split(".", 1)[-1]))


class DisplayNumberTest(unittest.TestCase):
    def test_the_next_desktop_is_not_on_the_display_an_ended_one_had(self):
        # What outlives a desktop (KDE's crash handler starting KWin again
        # once its X server is gone) goes on connecting to that desktop's
        # display: were the next desktop's X server there, KWin would
        # replace its window manager.
        displays = []
        for run in range(3):
            with Desktop(f"{self.id().split('.', 1)[-1]}-{run}") as desktop:
                displays.append(desktop.display)
        self.assertEqual(len(set(displays)), len(displays), displays)


if __name__ == "__main__":
    unittest.main(verbosity=2)
