"""The bench's watch on the end-to-end tests' desktop: what it times on the
X server, on connections of its own, while the desktop tells the program's
windows and where its controls are. Imported only for a run: it needs the
tests' packages (python3-xlib, the harness on PYTHONPATH)."""

import select
import time
from collections import deque

from desktop import CONTROLS, Desktop
from desktop.x11 import connect
from Xlib import X, error


class EventWatch:
    """What the bench times on the desktop's X server, through python3-xlib:
    the root's structure events on a connection that does nothing else,
    each stamped with the moment it was read from the socket; the window
    tree and XTEST pointer input on a second one. The program's windows are
    the desktop's to tell."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.watch = connect(desktop.display, desktop.env.get("XAUTHORITY"))
        self.x = connect(desktop.display, desktop.env.get("XAUTHORITY"))
        if not self.x.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.x.screen().root
        self.events = deque()

    def close(self):
        self.watch.close()
        self.x.close()

    def _pump(self, timeout):
        """Reads what the server sent, stamping each event with the moment it
        arrived. Returns False when nothing came within the timeout."""
        if not select.select([self.watch], [], [], max(timeout, 0))[0]:
            return False
        stamp = time.monotonic()
        for _ in range(self.watch.pending_events()):
            self.events.append((stamp, self.watch.next_event()))
        return True

    def _window(self, window):
        return self.x.create_resource_object("window", window)

    def parent(self, window):
        try:
            return self._window(window).query_tree().parent.id
        except error.XError:
            return None

    def top_level(self, window):
        """The child of the root that holds the window: its frame."""
        while window is not None:
            above = self.parent(window)
            if above == self.root.id:
                return window
            window = above
        return None

    def watch_root(self):
        self.watch.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.watch.sync()

    def click_control(self, window, name):
        """Clicks the middle of one of the window's controls, as the tests
        name them; returns the moment the release went to the server."""
        left, top, _, _ = self.desktop.geometry(window)
        x, y, width, height = CONTROLS[name]
        return self.click(left + x + width // 2, top + y + height // 2)

    def click(self, x, y):
        """Moves the pointer there and clicks the left button. Returns the
        moment the release went to the server, which has handled it when
        this returns."""
        self.x.xtest_fake_input(X.MotionNotify, x=x, y=y, root=self.root)
        self.x.sync()
        time.sleep(0.05)
        self.x.xtest_fake_input(X.ButtonPress, 1)
        self.x.sync()
        time.sleep(0.05)
        self.x.xtest_fake_input(X.ButtonRelease, 1)
        self.x.flush()
        released = time.monotonic()
        self.x.sync()
        return released

    def forget_events(self):
        while self._pump(0):
            pass
        self.events.clear()

    def next_event(self, deadline):
        while not self.events:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            self._pump(remaining)
        return self.events.popleft()

    def clients_of(self, pid):
        """The process's windows that the window manager manages."""
        return [window for window in self.desktop.client_list()
                if self.desktop.prop_numbers(window, "_NET_WM_PID") == [pid]]

    def wait_for_map(self, pid, deadline, ignore=()):
        """Waits until the window manager maps the frame of a new window of
        the process; returns (moment, client window) or None at the deadline.
        The frame can be mapped before the window is in the manager's client
        list, so mapped frames are kept and matched as the list changes."""
        mapped = {}
        while True:
            event = self.next_event(min(deadline, time.monotonic() + 0.02))
            if event is not None:
                stamp, happened = event
                if (happened.type == X.MapNotify and happened.event.id == self.root.id
                        and not happened.override):
                    mapped.setdefault(happened.window.id, stamp)
            if mapped:
                for client in self.clients_of(pid):
                    frame = self.top_level(client)
                    if client not in ignore and frame in mapped:
                        return mapped[frame], client
            if event is None and time.monotonic() >= deadline:
                return None

    def wait_for_unmap(self, frame, deadline):
        while True:
            event = self.next_event(deadline)
            if event is None:
                return None
            stamp, happened = event
            if happened.type == X.UnmapNotify and happened.window.id == frame:
                return stamp


def start_desktop():
    """The end-to-end tests' throw-away desktop, with openbox, tint2, a
    session bus and PulseAudio with a null sink, and the bench's watch on
    its X server."""
    desktop = Desktop("bench", tray=True, sound=True)
    try:
        desktop.start()
        watch = EventWatch(desktop)
        watch.watch_root()
        return desktop, watch
    except BaseException:
        desktop.close()
        raise
