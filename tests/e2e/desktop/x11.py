"""Asking the X server: the program's windows, their properties, geometry,
map states and pixels, the tray's and the panel's windows.

Read through python3-xlib on a connection of the test's own, so that a
check starts no process. A window that is gone, or an X server that is,
reads as nothing, as the command-line tools' empty answers did.
"""

import os
import re

import Xlib.ext
from Xlib import X, Xutil, error
from Xlib.display import Display

from .constants import COUNT_DISPLAY, RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TITLE
from .panels import PANEL_CLASSES
from .waiting import wait_until

# The names xwininfo and xprop give to map states and to WM_STATE's values.
MAP_STATES = {X.IsUnmapped: "IsUnMapped", X.IsUnviewable: "IsUnviewable", X.IsViewable: "IsViewable"}
WM_STATES = {0: "Withdrawn", 1: "Normal", 2: "Zoomed", 3: "Iconic", 4: "Inactive"}
# python3-xlib sets up the extensions it knows on every connection and keeps
# their event codes in one table for the whole process, so a later X server
# that numbers its extensions' events otherwise (XWayland after Xvfb) breaks
# the connection. XTEST, which the bench clicks with, has no events; the
# others go unused.
Xlib.ext.__extensions__ = [("XTEST", "xtest")]
# What a connection can meet besides a window that is gone.
_SERVER_GONE = (error.DisplayError, error.ConnectionClosedError, OSError)


def connect(display, authority=None):
    """A connection to the X server at display. Xlib reads the server's
    cookie from the file that XAUTHORITY names, and from nowhere else."""
    saved = os.environ.get("XAUTHORITY")
    try:
        if authority:
            os.environ["XAUTHORITY"] = authority
        else:
            os.environ.pop("XAUTHORITY", None)
        return Display(display)
    finally:
        if saved is None:
            os.environ.pop("XAUTHORITY", None)
        else:
            os.environ["XAUTHORITY"] = saved


class Unreadable(Exception):
    """A window whose pixels cannot be read: it is not on the screen."""


def _decoded(prop):
    """A text property's value: UTF8_STRING as UTF-8, anything else as Latin-1."""
    return prop.value.decode("utf-8" if prop.utf8 else "latin-1", errors="replace")


class X11:
    """What the X server of a session tells of its windows. session: where
    the server is, as its `display` and its `env`'s XAUTHORITY say at the
    moment of asking (a session may move to another server, as XWayland
    comes up after the bus)."""

    def __init__(self, session):
        self.session = session
        self._x_server = None  # (display, connection) once a read has connected
        self._atom_names = None  # the names of atoms asked of that connection

    # ----- the connection ------------------------------------------------------

    def _connection(self):
        display = self.session.display
        if self._x_server is None or self._x_server[0] != display:
            self.disconnect()
            self._x_server = (display, connect(display, self.session.env.get("XAUTHORITY")))
            self._atom_names = {}
        return self._x_server[1]

    def disconnect(self):
        if self._x_server is not None:
            try:
                self._x_server[1].close()
            except _SERVER_GONE:
                pass
            self._x_server = None

    def _ask(self, question, default=None):
        """What question(connection) answers; default when a window it asks
        about is gone, or the X server is."""
        if not self.session.display:
            return default
        try:
            return question(self._connection())
        except error.XError:
            return default
        except _SERVER_GONE:
            self.disconnect()
            return default

    @staticmethod
    def _window(connection, window):
        return connection.create_resource_object("window", window)

    def _root(self, connection):
        return connection.screen().root

    # ----- the tree and a window's state ------------------------------------------------

    def _children(self, window=None):
        """The window's children (the root's without a window), bottom first."""
        def ask(connection):
            parent = self._root(connection) if window is None else self._window(connection, window)
            return [child.id for child in parent.query_tree().children]
        return self._ask(ask, [])

    def _descendants(self, window=None):
        """Every window below, in the order xdotool's search lists them: a
        window's children, then each child's own."""
        children = self._children(window)
        found = list(children)
        for child in children:
            found += self._descendants(child)
        return found

    def _attributes(self, window):
        return self._ask(lambda connection: self._window(connection, window).get_attributes())

    def _viewable(self, window):
        return self.map_state(window) == "IsViewable"

    def map_state(self, window):
        attributes = self._attributes(window)
        return MAP_STATES.get(attributes.map_state) if attributes else None

    def unmapped(self, window):
        return self.map_state(window) == "IsUnMapped"

    def override_redirect(self, window):
        attributes = self._attributes(window)
        return bool(attributes and attributes.override_redirect)

    def geometry(self, window):
        """The window's absolute position and size: (x, y, width, height)."""
        def ask(connection):
            target = self._window(connection, window)
            size = target.get_geometry()
            corner = self._root(connection).translate_coords(target, -size.border_width, -size.border_width)
            return corner.x, corner.y, size.width, size.height
        answer = self._ask(ask)
        if answer is None:
            raise RuntimeError(f"the X server knows no window {window:#x}")
        return answer

    def double_click(self, window, x, y, button, pause_ms):
        """Moves the pointer to a point of the window and double-clicks
        `button` there through XTest, the pause between the clicks kept by
        the server (XTest's delay), which stamps each event as it acts on
        it. Returns once the server has acted on all of them."""
        def send(connection):
            root = self._root(connection)
            point = root.translate_coords(self._window(connection, window), x, y)
            connection.xtest_fake_input(X.MotionNotify, x=point.x, y=point.y, root=root)
            for delay in (0, pause_ms):
                connection.xtest_fake_input(X.ButtonPress, button, time=delay)
                connection.xtest_fake_input(X.ButtonRelease, button)
            connection.sync()
            return True
        if not self._ask(send):
            raise RuntimeError(f"could not double-click window {window:#x}: it or its X server is gone")

    def frame_geometry(self, window):
        """The window with the window manager's frame: (x, y, width, height)."""
        x, y, width, height = self.geometry(window)
        left, right, top, bottom = self.prop_numbers(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def capture(self, window, region):
        """Raw pixels of a region of a window, for telling frames apart:
        three bytes a pixel (red, green, blue), row after row, whatever the
        window's depth."""
        x, y, width, height = region

        def ask(connection):
            image = self._window(connection, window).get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
            bits = next(form.bits_per_pixel for form in connection.display.info.pixmap_formats
                        if form.depth == image.depth)
            order = connection.display.info.image_byte_order
            if bits != 32 or order != X.LSBFirst:
                raise Unreadable(f"pixels of {bits} bits in the server's byte order {order}")
            # Blue, green, red and a byte unused (or alpha) for each pixel.
            pixels = bytearray(width * height * 3)
            for colour in range(3):
                pixels[colour::3] = image.data[2 - colour::4]
            return bytes(pixels)
        pixels = self._ask(ask)
        if pixels is None:
            raise Unreadable(f"window {window:#x} cannot be read")
        return pixels

    # ----- properties ------------------------------------------------------------

    def _property(self, window, name):
        """The property's value as the server holds it, or None; window
        None is the root."""
        def ask(connection):
            target = self._root(connection) if window is None else self._window(connection, window)
            prop = target.get_full_property(connection.get_atom(name), X.AnyPropertyType)
            if prop is not None:
                prop.utf8 = prop.property_type == connection.get_atom("UTF8_STRING")
            return prop
        return self._ask(ask)

    def atom_name(self, atom):
        def ask(connection):
            if atom not in self._atom_names:
                self._atom_names[atom] = connection.get_atom_name(atom)
            return self._atom_names[atom]
        return self._ask(ask)

    def text(self, window, name):
        """A text property (STRING or UTF8_STRING), or None."""
        prop = self._property(window, name)
        return _decoded(prop) if prop is not None and prop.format == 8 else None

    def prop_numbers(self, window, name):
        """A property of numbers (CARDINAL, WINDOW, ...) as a list, or None."""
        prop = self._property(window, name)
        return list(prop.value) if prop is not None and prop.format in (16, 32) else None

    def atoms(self, window, name):
        """The names of the atoms an ATOM property lists, in order."""
        return [self.atom_name(atom) for atom in self.prop_numbers(window, name) or []]

    def wm_class(self, window):
        """WM_CLASS as (instance, class), or None."""
        value = self.text(window, "WM_CLASS")
        parts = value.split("\0") if value is not None else []
        return (parts[0], parts[1]) if len(parts) >= 2 else None

    def window_class(self, window):
        """The class half of the window's WM_CLASS, or None."""
        names = self.wm_class(window)
        return names[1] if names else None

    def window_type(self, window):
        """The first of the window's types, less "_NET_WM_WINDOW_TYPE_"
        ("NORMAL", "DIALOG"), or None."""
        for name in self.atoms(window, "_NET_WM_WINDOW_TYPE"):
            match = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", name)
            if match:
                return match.group(1)
        return None

    def transient_for(self, window):
        owner = self.prop_numbers(window, "WM_TRANSIENT_FOR")
        return owner[0] if owner else None

    def net_wm_state(self, window):
        return {name[len("_NET_WM_STATE_"):] for name in self.atoms(window, "_NET_WM_STATE")
                if name.startswith("_NET_WM_STATE_")}

    def wm_state(self, window):
        """"Normal", "Iconic" or "Withdrawn" as the window manager set it, or None."""
        state = self.prop_numbers(window, "WM_STATE")
        return WM_STATES.get(state[0]) if state else None

    def size_limits(self, window):
        """The smallest and the largest size the program asks for
        (WM_NORMAL_HINTS), each (width, height) or None."""
        hints = self._ask(lambda connection: self._window(connection, window).get_wm_normal_hints())
        if hints is None:
            return None, None
        return ((hints.min_width, hints.min_height) if hints.flags & Xutil.PMinSize else None,
                (hints.max_width, hints.max_height) if hints.flags & Xutil.PMaxSize else None)

    def icon_sizes(self, window):
        """The sizes of the pictures in _NET_WM_ICON: {(width, height)}."""
        values = self.prop_numbers(window, "_NET_WM_ICON") or []
        sizes, at = set(), 0
        while at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            sizes.add((width, height))
            at += 2 + width * height
        return sizes

    def selection_owner(self, selection):
        """The window that owns the selection, or 0."""
        def ask(connection):
            owner = connection.get_selection_owner(connection.get_atom(selection))
            return getattr(owner, "id", owner)  # X.NONE comes as a number
        return self._ask(ask, 0)

    # ----- the program's windows -------------------------------------------------------

    def windows_of(self, pid, visible_only=False):
        """The windows whose _NET_WM_PID is the process's."""
        return [window for window in self._descendants()
                if (not visible_only or self._viewable(window)) and self.prop_numbers(window, "_NET_WM_PID") == [pid]]

    def viewable_windows(self):
        return [window for window in self._descendants() if self._viewable(window)]

    def _viewable_of_instance(self, instance):
        """The viewable windows whose WM_CLASS instance is that, in any case."""
        return [window for window in self.viewable_windows()
                if (self.wm_class(window) or ("",))[0].lower() == instance.lower()]

    def windows_named(self, name, visible_only=True):
        """The program's top-level windows titled name. Only those whose
        WM_CLASS has the program's class: mutter 48 draws frames in a client
        of its own (mutter-x11-frames), whose frame windows repeat the title
        and the type of the window they frame."""
        windows = self.viewable_windows() if visible_only else self._descendants()
        return [window for window in windows
                if self.text(window, "WM_NAME") == name and self.window_class(window) == TITLE]

    def main_window(self, visible_only=True):
        """The program's window (not its message boxes), or None."""
        for window in self.windows_named(TITLE, visible_only):
            if self.window_type(window) == "NORMAL" and not self.transient_for(window) \
                    and not self.drawn_frame(window):
                return window
        return None

    def drawn_frame(self, window):
        """mutter 48 draws its frames in a client of its own, whose frame
        windows carry the title of the window they frame."""
        return "mutter-x11-frames" in (self.wm_class(window) or ())

    def dialog(self):
        """A shown message box of the program, or None."""
        for window in self.windows_named(TITLE):
            if self.window_type(window) == "DIALOG":
                return window
        return None

    def popup_menu(self, pid):
        """The program's shown pop-up menu, or None."""
        main = self.main_window(visible_only=False)
        for window in self.windows_of(pid, visible_only=True):
            if self.override_redirect(window) and self.transient_for(window) == main:
                return window
        return None

    # ----- what the window manager tells ---------------------------------------------------

    def work_area(self):
        """The screen less the panels: (x, y, width, height), or None while
        the window manager has not said."""
        area = self.prop_numbers(None, "_NET_WORKAREA")
        return tuple(area[:4]) if area else None

    def client_list(self):
        return self.prop_numbers(None, "_NET_CLIENT_LIST") or []

    def active_window(self):
        active = self.prop_numbers(None, "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def window_manager_ready(self):
        """Whether a window manager has said it manages the screen."""
        return bool(self.prop_numbers(None, "_NET_SUPPORTING_WM_CHECK"))

    def wait_minimised_on_task_list(self, window):
        """Waits for a window that was off the screen and off the task list
        to be back with the window manager, minimised, with its button."""
        wait_until(lambda: window in self.client_list(), RESPONSE_TIMEOUT, "the window back with the window manager")
        wait_until(lambda: self.wm_state(window) == "Iconic", RESPONSE_TIMEOUT, "the window minimised")
        wait_until(lambda: "SKIP_TASKBAR" not in self.net_wm_state(window), RESPONSE_TIMEOUT,
                   "the window on the task list")

    def wait_in_front(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the window manager has given the window the keyboard."""
        wait_until(lambda: self.active_window() == window, timeout, "the window to come to the front")

    def wait_main_window(self, timeout=STARTUP_TIMEOUT):
        return wait_until(self.main_window, timeout, "the program's window to map")

    # ----- trays and panels ----------------------------------------------------------------

    def tray_manager(self):
        return self.selection_owner("_NET_SYSTEM_TRAY_S0")

    def tray_window(self):
        """The XEmbed tray's own top-level window, once it is mapped."""
        for window in self._viewable_of_instance("tint2"):
            return window
        return None

    def docked_icons(self, pid):
        """The windows docked in the XEmbed tray that belong to the program
        (pid None: no program)."""
        panel = self.tray_window()
        if not panel or pid is None:
            return []
        mine = set(self.windows_of(pid))
        return [window for window in self._descendants(panel) if window in mine and self._viewable(window)]

    def panel_window(self, panel):
        """The bar of a panel ("xfce", "lxqt"): the widest window of the panel's class."""
        windows = self._viewable_of_instance(PANEL_CLASSES[panel])
        return max(windows, key=lambda window: self.geometry(window)[2], default=None)

    def host_menu(self, pid):
        """A menu that some other program than ours (pid, or None) shows, or
        None: pop-ups bypass the window manager, and tooltips are a single
        line high."""
        mine = set(self.windows_of(pid)) if pid is not None else set()
        for window in self.viewable_windows():
            if window in mine or not self.override_redirect(window):
                continue
            _, _, width, height = self.geometry(window)
            if width > 60 and height > 60:
                return window
        return None

    # ----- pixels -----------------------------------------------------------------------

    def wait_painted(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the window shows something other than one flat colour."""
        def painted():
            try:
                pixels = self.capture(window, (0, 0) + self.geometry(window)[2:])
            except Unreadable:
                # Not yet wholly on the screen: KWin puts a new window in a
                # frame of 1 x 1 pixels first.
                return False
            return len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 2
        wait_until(painted, timeout, "the window to be painted")

    def wait_count_running(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the count display has shown three different pictures:
        only a running count changes it from second to second."""
        frames = set()

        def three_frames():
            try:
                frames.add(self.capture(window, COUNT_DISPLAY))
            except Unreadable:
                # A window the window manager has just mapped again (back
                # from minimised) can refuse a capture for a moment.
                pass
            return len(frames) >= 3
        wait_until(three_frames, timeout, "the seconds display to move on")
