"""Input on an X server as a person's: clicks, keys, typing and menus,
sent with xdotool.

Never two clicks of one button within the double-click interval unless a
double click is meant.
"""

import time

from .constants import (CLICK_MARGIN, CONTROLS, DOUBLE_CLICK_DELAY_MS, DOUBLE_CLICK_INTERVAL, KEY_DELAY_MS,
                        REACTION_TIME, RESPONSE_TIMEOUT)
from .waiting import Timeout, wait_until


def _changed_rows(before, after, size):
    """The first and one past the last pixel row in which two pictures of
    the same size differ, or None."""
    stride = size[0] * 3
    rows = [row for row in range(size[1])
            if before[row * stride:(row + 1) * stride] != after[row * stride:(row + 1) * stride]]
    return (rows[0], rows[-1] + 1) if rows else None


def _moved(before, now):
    """now, when it differs from before and shows something."""
    return now if now and now != before else None


class Input:
    """Clicks and keys sent to the session's X server with a person's
    pacing. Runs xdotool in the session (servers), sees through its X
    reader (x11), and finds the program's windows by program_pid(), the
    running program's process id or None."""

    def __init__(self, servers, x11, program_pid):
        self.servers = servers
        self.x11 = x11
        self.program_pid = program_pid
        self._last_click = {}

    def xdotool(self, *args, check=True):
        return self.servers.run("xdotool", *map(str, args), check=check)

    def reach_tray_icon(self, timeout=RESPONSE_TIMEOUT):
        """The program's icon once docked, no sooner than a person who saw
        it come would click it. The program hides its window to dock the
        icon, and Qt on X11 takes the program's activation away only about
        a tenth of a second after the window lost the focus; that closes any
        menu opened just before. Only a click sent at machine speed lands in
        that moment. This wait models the person; it waits for no state of
        the program."""
        icon = wait_until(lambda: self.x11.docked_icons(self.program_pid()), timeout,
                          "the icon to dock in the tray")[0]
        time.sleep(REACTION_TIME)
        return icon

    def hide_to_tray(self, window):
        """Starts the count and hides the window in one go (see
        restart_and_hide); returns its icon as wait_hidden_in_tray does."""
        self.restart_and_hide(window)
        return self.wait_hidden_in_tray(window)

    def wait_hidden_in_tray(self, window):
        """The program's icon once the window has left the screen and the
        icon has docked, no sooner than a person would click it."""
        wait_until(lambda: self.x11.unmapped(window), RESPONSE_TIMEOUT, "the window to unmap")
        return self.reach_tray_icon()

    def open_tray_menu(self, icon):
        """Right-clicks the icon, the pointer coming from elsewhere as a
        person's would; returns the menu once it is shown."""
        self.move_pointer_away()
        self.click(icon, 11, 11, button=3)
        return wait_until(lambda: self.x11.popup_menu(self.program_pid()), RESPONSE_TIMEOUT, "the tray menu to open")

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks once, or twice as one double click."""
        if repeat > 1:
            # Qt tells a double click by the X server's stamps on the two
            # presses. xdotool sends each press only once it has the
            # processor back after the pause between them and after its own
            # round trips to the server, which on a busy machine can take
            # the pair past the double-click interval. XTest's own delay
            # has the server keep the pause itself.
            self._paced(button, lambda: self.x11.double_click(window, x, y, button, DOUBLE_CLICK_DELAY_MS))
            return
        # Moves without --sync: xdotool hangs when the pointer already sits
        # on the target; the X server handles the motion before the click.
        self._send_clicks(button, ["mousemove", "--window", window, x, y, "click", button])

    def _send_clicks(self, button, args):
        """Runs xdotool with args, which click `button`, paced as _paced
        says."""
        # getdisplaygeometry waits for the server's answer, so the server
        # has stamped the clicks with its time before ours is taken. (It
        # asks about the root window, which a click cannot take away.)
        self._paced(button, lambda: self.xdotool(*args, "getdisplaygeometry"))

    def _paced(self, button, send):
        """Calls send, which clicks `button` and returns once the server has
        acted on the clicks, no sooner than a person clicks it again: a
        press within the double-click interval of the last one sent would
        make a double click of two single clicks, however fast or slow the
        machine is. This wait models the person; it waits for no state of
        the program."""
        earliest = self._last_click.get(button, -DOUBLE_CLICK_INTERVAL) + DOUBLE_CLICK_INTERVAL + CLICK_MARGIN
        pause = earliest - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        send()
        self._last_click[button] = time.monotonic()

    def click_at(self, x, y, button=1):
        """Clicks a point of the screen."""
        self._send_clicks(button, ["mousemove", x, y, "click", button])

    def click_control(self, window, name, button=1):
        left, top, width, height = CONTROLS[name]
        self.click(window, left + width // 2, top + height // 2, button)

    def restart_and_hide(self, window):
        """Clicks "Rozpocznij odliczanie od nowa" and then "Ukryj" in one go,
        well within the first second of the count: no question is asked, and
        a target of 0 minutes brings its alert with the window already
        hidden. The two buttons lie further apart than Qt's double-click
        distance, so the two clicks stay single clicks however close in
        time."""
        self.activate(window)
        points = []
        for name in ("restartButton", "hideButton"):
            left, top, width, height = CONTROLS[name]
            points += ["mousemove", "--window", window, left + width // 2, top + height // 2, "click", 1]
        self._send_clicks(1, points)

    def move_pointer_away(self):
        self.xdotool("mousemove", 2, 2)

    def choose_in_menu(self, menu, entry):
        """Picks the menu's entry number `entry` (1 = the first, separators
        not counted) with the keyboard.

        A menu takes the keyboard only some moments after it maps, and a key
        sent before that goes elsewhere; nothing outside the program tells
        when it listens. So Down is sent again for as long as no entry
        lights up. More than one of them may have been taken by then, so Up
        brings the light back to the first entry, each step waiting for the
        menu to show it, before the rest follow."""
        self.x11.wait_painted(menu)
        size = self.x11.geometry(menu)[2:]
        untouched = self.x11.capture(menu, (0, 0) + size)

        def lit_rows():
            return _changed_rows(untouched, self.x11.capture(menu, (0, 0) + size), size)

        def lit_after_down():
            self.key("Down")
            try:
                return wait_until(lit_rows, 2, "the menu to light an entry")
            except Timeout:
                return None
        lit = wait_until(lit_after_down, RESPONSE_TIMEOUT, "the menu to take the keyboard")
        # Entries are of one height, so only the first one's light starts
        # above its own height.
        while lit[0] >= lit[1] - lit[0]:
            self.key("Up")
            lit = wait_until(lambda before=lit: _moved(before, lit_rows()), RESPONSE_TIMEOUT,
                             "the menu to light the entry above")
        self.key(*(["Down"] * (entry - 1) + ["Return"]))

    def key(self, *keys):
        self.xdotool("key", "--delay", KEY_DELAY_MS, *keys)

    def type_text(self, text):
        if text:
            self.xdotool("type", "--delay", KEY_DELAY_MS, text)
