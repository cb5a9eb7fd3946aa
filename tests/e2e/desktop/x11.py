"""Asking the X server: the program's windows, their properties, geometry
and map states, the tray's and the panel's windows."""

import ctypes
import ctypes.util
import os
import re

from panels import PANEL_CLASSES

from .constants import STARTUP_TIMEOUT, TITLE
from .waiting import wait_until


class _Xlib:
    """The little of Xlib the command-line tools do not offer."""

    def __init__(self):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        self.lib = ctypes.CDLL(name)
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

    def selection_owner(self, display, selection, authority=None):
        # Xlib finds the X server's cookie through the environment.
        if authority:
            os.environ["XAUTHORITY"] = authority
        else:
            os.environ.pop("XAUTHORITY", None)
        connection = self.lib.XOpenDisplay(display.encode())
        if not connection:
            return 0
        try:
            atom = self.lib.XInternAtom(connection, selection.encode(), 0)
            return self.lib.XGetSelectionOwner(connection, atom)
        finally:
            self.lib.XCloseDisplay(connection)


class X11:
    """What the X server tells of the desktop's windows."""

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *map(str, args), check=check)

    def search(self, *args):
        out = self.run("xdotool", "search", *map(str, args), check=False)
        return [int(line) for line in out.split()]

    def windows_named(self, name, visible_only=True):
        """The program's top-level windows titled name. Only those whose
        WM_CLASS has the program's class: mutter 48 draws frames in a client
        of its own (mutter-x11-frames), whose frame windows repeat the title
        and the type of the window they frame."""
        args = ["--onlyvisible"] if visible_only else []
        windows = self.search(*args, "--name", "^" + re.escape(name) + "$")
        return [window for window in windows if self.window_class(window) == TITLE]

    def window_class(self, window):
        """The class half of the window's WM_CLASS, or None."""
        match = re.search(r'^WM_CLASS\(STRING\) = ".*", "(.*)"$', self.prop(window, "WM_CLASS"), re.M)
        return match.group(1) if match else None

    def window_type(self, window):
        out = self.run("xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE", check=False)
        match = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", out)
        return match.group(1) if match else None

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
        return '"mutter-x11-frames"' in self.prop(window, "WM_CLASS")

    def dialog(self):
        """A shown message box of the program, or None."""
        for window in self.windows_named(TITLE):
            if self.window_type(window) == "DIALOG":
                return window
        return None

    def popup_menu(self):
        """The program's shown pop-up menu, or None."""
        main = self.main_window(visible_only=False)
        for window in self.search("--onlyvisible", "--pid", self.program.pid):
            if self.override_redirect(window) and self.transient_for(window) == main:
                return window
        return None

    def override_redirect(self, window):
        out = self.run("xwininfo", "-id", str(window), check=False)
        return re.search(r"Override Redirect State:\s*yes", out) is not None

    def transient_for(self, window):
        out = self.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR", check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(match.group(1), 16) if match else None

    def geometry(self, window):
        """The window's absolute position and size: (x, y, width, height)."""
        out = self.run("xwininfo", "-id", str(window))
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            values[key] = int(re.search(rf"^\s*{label}:\s*(-?\d+)", out, re.M).group(1))
        return values["x"], values["y"], values["width"], values["height"]

    def frame_geometry(self, window):
        """The window with the window manager's frame: (x, y, width, height)."""
        x, y, width, height = self.geometry(window)
        left, right, top, bottom = self.prop_numbers(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def work_area(self):
        """The screen less the panels: (x, y, width, height)."""
        out = self.run("xprop", "-root", "_NET_WORKAREA")
        return tuple(int(value) for value in out.split("=", 1)[1].split(",")[:4])

    def unmapped(self, window):
        return self.map_state(window) == "IsUnMapped"

    def map_state(self, window):
        out = self.run("xwininfo", "-id", str(window), check=False)
        match = re.search(r"Map State:\s*(\w+)", out)
        return match.group(1) if match else None

    def prop(self, window, name):
        return self.run("xprop", "-id", str(window), name, check=False)

    def prop_numbers(self, window, name):
        out = self.prop(window, name)
        if "=" not in out:
            return None
        return [int(value, 0) for value in out.split("=", 1)[1].replace(",", " ").split()]

    def net_wm_state(self, window):
        return set(re.findall(r"_NET_WM_STATE_(\w+)", self.prop(window, "_NET_WM_STATE")))

    def wm_state(self, window):
        match = re.search(r"window state:\s*(\w+)", self.prop(window, "WM_STATE"))
        return match.group(1) if match else None

    def client_list(self):
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", out)]

    def wait_minimised_on_task_list(self, window):
        """Waits for a window that was off the screen and off the task list
        to be back with the window manager, minimised, with its button."""
        wait_until(lambda: window in self.client_list(), 15, "the window back with the window manager")
        wait_until(lambda: self.wm_state(window) == "Iconic", 10, "the window minimised")
        wait_until(lambda: "SKIP_TASKBAR" not in self.net_wm_state(window), 10, "the window on the task list")

    def active_window(self):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False))
        return int(match.group(1), 16) if match else None

    def wait_in_front(self, window, timeout=10):
        """Waits until the window manager has given the window the keyboard."""
        wait_until(lambda: self.active_window() == window, timeout, "the window to come to the front")

    def wait_main_window(self, timeout=STARTUP_TIMEOUT):
        return wait_until(self.main_window, timeout, "the program's window to map")

    def tray_manager(self):
        return self._xlib.selection_owner(self.display, "_NET_SYSTEM_TRAY_S0", self.env.get("XAUTHORITY"))

    def tray_window(self):
        """The XEmbed tray's own top-level window, once it is mapped."""
        for window in self.search("--onlyvisible", "--classname", "^tint2$"):
            return window
        return None

    def docked_icons(self):
        """The windows docked in the XEmbed tray that belong to the program."""
        panel = self.tray_window()
        if not panel or not self.program:
            return []
        tree = self.run("xwininfo", "-tree", "-id", str(panel), check=False)
        mine = set(self.search("--pid", self.program.pid))
        icons = []
        for match in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+", tree, re.M):
            window = int(match.group(1), 16)
            if window in mine and self.map_state(window) == "IsViewable":
                icons.append(window)
        return icons

    def panel_window(self):
        """The panel's bar (the widest window of the panel's class)."""
        windows = self.search("--onlyvisible", "--classname", f"^{PANEL_CLASSES[self.panel]}$")
        return max(windows, key=lambda window: self.geometry(window)[2], default=None)

    def host_menu(self):
        """A menu that some other program than ours shows, or None: pop-ups
        bypass the window manager, and tooltips are a single line high."""
        mine = set(self.search("--pid", self.program.pid)) if self.program else set()
        for window in self.search("--onlyvisible", "--name", ""):
            if window in mine or not self.override_redirect(window):
                continue
            _, _, width, height = self.geometry(window)
            if width > 60 and height > 60:
                return window
        return None
