"""GNOME Shell with the AppIndicator extension, headless on Wayland.

The shell runs as its own Wayland compositor on a virtual monitor, with the
XWayland it starts for X programs. It takes no input from outside and shows
nothing on an X root window, so a small extension of the tests' own
(gnome_extension/) is its hands and eyes: real pointer and keyboard events
through the shell's virtual input devices, pictures of the screen, and where
the shell shows the windows, the tray icons and the open panel menu. The
shell's gestures on the icon: a double click brings the window back; a
click, left or right, opens the menu that the shell draws under the icon.

What differs by the shell's version lives here: GNOME Shell 43 and 44 load
extensions as scripts with init(), 45 and later as ES modules; each loads
only an extension whose metadata lists its own major version.
"""

import json
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from desktop import (CLICK_MARGIN, CONTROLS, COUNT_DISPLAY, DOUBLE_CLICK_DELAY_MS, DOUBLE_CLICK_INTERVAL, KEY_DELAY_MS,
                     REACTION_TIME, RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, STARTUP_TIMEOUT, TITLE, BaseDesktop,
                     TrayShell, installed_version, output_dir, wait_until)

APPINDICATOR_EXTENSION = "ubuntu-appindicators@ubuntu.com"
APPINDICATOR_FOLDER = os.path.join("/usr/share/gnome-shell/extensions", APPINDICATOR_EXTENSION)
PROBE_EXTENSION = "zadarid-e2e@zadarid.test"
PROBE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gnome_extension")
# The first shell that loads extensions as ES modules.
FIRST_MODULE_SHELL = 45
PROBE = "org.zadarid.E2eShell"
PROBE_PATH = "/org/zadarid/E2eShell"
WAYLAND_DISPLAY = "wayland-zadarid"

# What a GNOME session gives the programs it starts.
SESSION_ENVIRONMENT = {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "wayland",
                       "XDG_SESSION_DESKTOP": "gnome", "DESKTOP_SESSION": "gnome"}

# A user's settings for a quiet test screen: no start-up overview tour, no
# banners over the windows (GNOME warns in one that the session runs as
# root), no animations to wait out, no screen lock, and no hot corner: the
# tests' pointer passes the top left corner, which would open the overview.
SETTINGS = [
    ("org.gnome.shell", "welcome-dialog-last-shown-version", "'999'"),
    ("org.gnome.desktop.interface", "enable-hot-corners", "false"),
    ("org.gnome.desktop.notifications", "show-banners", "false"),
    ("org.gnome.desktop.interface", "enable-animations", "false"),
    ("org.gnome.desktop.session", "idle-delay", "uint32 0"),
    ("org.gnome.desktop.screensaver", "lock-enabled", "false"),
]

# The keys the tests press, by their X names.
KEYSYMS = {"Return": 0xff0d, "BackSpace": 0xff08, "ctrl": 0xffe3}

# The program's client area, fixed in size; on native Wayland Qt draws the
# window's frame itself, as wide left, right and below.
CLIENT_SIZE = (271, 262)


def _keysym(name):
    return KEYSYMS[name] if name in KEYSYMS else ord(name)


class ShellWindow:
    """A window as the shell shows it."""

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __repr__(self):
        return f"ShellWindow({self.__dict__})"

    def __eq__(self, other):
        return isinstance(other, ShellWindow) and other.id == self.id


class GnomeShell(BaseDesktop, TrayShell):
    """A throw-away GNOME session: the shell with the AppIndicator
    extension (or without it: a desktop with no tray), the tests' probe
    extension, a session bus and a stand-in for the system bus.

    platform is the program's QT_QPA_PLATFORM, None for the program's own
    choice as a GNOME session starts it."""

    needs = ("gnome-shell",)

    def __init__(self, name, appindicator=True, platform=None):
        if appindicator:
            self.needs += (APPINDICATOR_FOLDER,)
        super().__init__(name)
        self.appindicator = appindicator
        self._bus = None
        self._empty_bar = None
        self._pictures = 0
        self._last_click = {}
        self.env.pop("QT_QPA_PLATFORM")
        self.env.update(SESSION_ENVIRONMENT)
        self.env["WAYLAND_DISPLAY"] = WAYLAND_DISPLAY
        if platform:
            self.env["QT_QPA_PLATFORM"] = platform

    # ----- starting and stopping ---------------------------------------------

    def start(self):
        self.servers.start_session_bus()
        self._start_system_bus_stand_in()
        self._write_settings()
        self.servers.start_process("gnome-shell", ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                                                   f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", "--wayland-display",
                                                   WAYLAND_DISPLAY])
        self.servers.attach_to_xwayland("GNOME Shell", "gnome-shell")
        # As a login session does: what the bus starts from now on finds the
        # session's displays, X and Wayland.
        self.run("dbus-update-activation-environment", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")
        self._bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        wait_until(self._ready, STARTUP_TIMEOUT,
                   "GNOME Shell to start with the tests' extension and leave its overview")
        if self.appindicator:
            wait_until(self.status_notifier_host_registered, RESPONSE_TIMEOUT, "the AppIndicator extension's tray host")
        self._empty_bar = self._bar_picture()
        return self

    def _start_system_bus_stand_in(self):
        """The shell asks the system bus for logind, accounts and the like;
        it starts without their answers, but not without a bus."""
        address = f"unix:path={os.path.join(self.runtime_dir, 'system-bus')}"
        self.servers.start_process("system-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                                  f"--address={address}"])
        wait_until(lambda: os.path.exists(os.path.join(self.runtime_dir, "system-bus")), RESPONSE_TIMEOUT,
                   "the system bus stand-in")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address

    def _write_settings(self):
        self._install_probe()
        enabled = [PROBE_EXTENSION] + ([APPINDICATOR_EXTENSION] if self.appindicator else [])
        for schema, key, value in SETTINGS + [("org.gnome.shell", "enabled-extensions", repr(enabled))]:
            self.run("gsettings", "set", schema, key, value)

    def _install_probe(self):
        """Puts the probe in the user's extensions, in the form that this
        shell loads and listing this shell's version, so that a shell newer
        than any the tests were written on loads it too."""
        shell = installed_version("gnome-shell")[0]
        form = "module.js" if shell >= FIRST_MODULE_SHELL else "script.js"
        folder = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions", PROBE_EXTENSION)
        os.makedirs(folder)

        def source(name):
            with open(os.path.join(PROBE_SOURCE, name), encoding="utf-8") as text:
                return text.read()
        metadata = {**json.loads(source("metadata.json")), "shell-version": [str(shell)]}
        for name, text in (("metadata.json", json.dumps(metadata, indent=4)),
                           ("extension.js", source(form).replace("//@PROBE@\n", source("probe.js")))):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)

    def stop(self):
        if self._bus:
            self._bus.close_sync(None)
            self._bus = None
        super().stop()

    def record_scene(self):
        """Keeps the shell's picture of the screen and its list of windows
        when a test failed."""
        if not self._bus:
            return
        kept = os.path.join(output_dir(), "logs", self.name)
        try:
            self._probe("Screenshot", "(iiiis)", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT,
                        os.path.join(self.logs, "screen.png"))
            with open(os.path.join(self.logs, "windows.log"), "w", encoding="utf-8") as out:
                out.write("\n".join(repr(window) for window in self.windows()) + "\n")
                out.write(f"tray icons: {self.tray_icons()}\nopen menu: {self.open_menu_entries()}\n")
        except GLib.Error as error:
            print(f"could not record the screen: {error}", file=sys.stderr)
            return
        print(f"{self.name}: the screen when it failed is {kept}/screen.png; "
              f"the shell's windows are in {kept}/windows.log", file=sys.stderr)

    # ----- the probe -------------------------------------------------------------

    def _probe(self, method, signature=None, *args, timeout=RESPONSE_TIMEOUT):
        parameters = GLib.Variant(signature, args) if signature else None
        reply = self._bus.call_sync(PROBE, PROBE_PATH, PROBE, method, parameters, None,
                                    Gio.DBusCallFlags.NONE, timeout * 1000, None)
        return reply.unpack() if reply is not None else ()

    def _ready(self):
        try:
            return self._probe("Ready")[0]
        except GLib.Error:
            return False

    # ----- windows ----------------------------------------------------------------

    def windows(self):
        return [ShellWindow(fields) for fields in json.loads(self._probe("Windows")[0])]

    def _program_windows(self):
        return [window for window in self.windows()
                if self.program is not None and window.pid == self.program.pid and window.title == TITLE]

    def main_window(self, visible_only=True):
        """The program's window as the shell shows it, once placed (a
        minimised one counts unless visible_only), or None."""
        for window in self._program_windows():
            placed = min(window.frame[2:]) > 0
            if window.transientFor is None and placed and not (visible_only and window.minimized):
                return window
        return None

    def dialog(self):
        """The program's message box, or None. (Wayland knows no window
        types: there a box is the window that another one owns.)"""
        boxes = [window for window in self._program_windows() if window.transientFor is not None]
        return boxes[0] if boxes else None

    def wait_main_window(self, timeout=STARTUP_TIMEOUT):
        """The program's window once the shell shows it drawn: a click
        that comes before lands on what lies under it."""
        window = wait_until(self.main_window, timeout, "the program's window to show")
        self.wait_painted(window)
        return window

    def wait_painted(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the window shows something other than one flat
        colour where the shell shows it."""
        wait_until(lambda: self._painted(self.frame_geometry(window)), timeout, "the window to be drawn")

    def frame_geometry(self, window):
        """Where the shell shows the window, frame and all."""
        return tuple(self._current(window).frame)

    def wait_in_front(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the window has the keyboard and lies above every
        other one."""
        def in_front():
            windows = [candidate for candidate in self.windows() if not candidate.type.startswith("OVERRIDE")]
            shown = [candidate for candidate in windows if candidate.id == window.id]
            return shown and shown[0].focused and shown[0].stackLevel == max(w.stackLevel for w in windows)
        wait_until(in_front, timeout, "the window to come to the front")

    def _current(self, window):
        for shown in self.windows():
            if shown.id == window.id:
                return shown
        raise AssertionError(f"the shell shows no window {window}")

    def client_origin(self, window):
        """The top-left corner of the window's client area on the screen."""
        return self._origin_as_shown(self._current(window))

    @staticmethod
    def _origin_as_shown(window):
        """client_origin of the window as the shell last told it."""
        x, y, width, height = window.clientRect
        if window.client == "X11" or (width, height) == CLIENT_SIZE:
            return x, y
        # Qt's own frame on native Wayland, counted into the window's size.
        side = (width - CLIENT_SIZE[0]) // 2
        return x + side, y + height - CLIENT_SIZE[1] - side

    # ----- pictures ---------------------------------------------------------------

    def _picture_path(self):
        self._pictures += 1
        return os.path.join(self.root, f"picture-{self._pictures}.png")

    def capture_area(self, region):
        """Raw pixels of a region of the screen, three bytes a pixel."""
        path = self._picture_path()
        self._probe("Screenshot", "(iiiis)", *region, path)
        try:
            return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                                  timeout=STARTUP_TIMEOUT).stdout
        finally:
            os.remove(path)

    def screenshot(self, name, window=None):
        """The whole screen as the shell shows it."""
        path = os.path.join(output_dir(), name)
        self._probe("Screenshot", "(iiiis)", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, path)
        print(f"screenshot: {path}", file=sys.stderr)
        return path

    def wait_count_running(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the count display has shown three different pictures:
        only a running count changes it from second to second."""
        frames = set()

        def three_frames():
            left, top = self.client_origin(window)
            x, y, width, height = COUNT_DISPLAY
            frames.add(self.capture_area((left + x, top + y, width, height)))
            return len(frames) >= 3
        wait_until(three_frames, timeout, "the seconds display to move on")

    def _painted(self, region):
        pixels = self.capture_area(region)
        return len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 2

    def _drawn(self, region):
        """The region, once the shell has placed what stands there (an
        actor not laid out yet has no position) and drawn it; else None."""
        region = tuple(region)
        if None in region or min(region[2:]) <= 0 or not self._painted(region):
            return None
        return region

    def _bar_region(self):
        """The part of the top bar where tray icons go: its right third, up
        to the shell's own status icons. The clock in the middle changes by
        itself, and so do the shell's status icons: GNOME Shell 50 shows
        among them that notifications are silenced, which in one run came
        after the picture of the empty bar was taken."""
        x, y, width, height = self._probe("TopBar")[0]
        status_x = self._probe("QuickSettings")[0][0]
        left = x + width * 2 // 3
        return left, y, status_x - left, height

    def _bar_picture(self):
        return self.capture_area(self._bar_region())

    # ----- the tray icon ------------------------------------------------------------

    def tray_icons(self):
        """The icons that the AppIndicator extension shows in the top bar."""
        return json.loads(self._probe("TrayIcons")[0])

    def wait_icon_shown(self, timeout=RESPONSE_TIMEOUT):
        """The icon's centre on the screen, once the shell has drawn it in
        the top bar, and no sooner than a person who saw it come would
        click it."""
        def drawn():
            icons = self.tray_icons()
            return self._drawn(icons[0]["rect"]) if len(icons) == 1 else None
        x, y, width, height = wait_until(drawn, timeout, "the shell to draw the icon in the top bar")
        time.sleep(REACTION_TIME)
        return x + width // 2, y + height // 2

    def wait_icon_gone(self, timeout=RESPONSE_TIMEOUT):
        wait_until(lambda: not self.tray_icons() and self._bar_picture() == self._empty_bar, timeout,
                   "the icon to leave the top bar")

    def back_to_window(self):
        """The shell's way back: a double click on the icon."""
        x, y = self.wait_icon_shown()
        self.move_pointer_away()
        self.click_at(x, y, repeat=2)

    def open_menu(self, button=1):
        """Clicks the icon (left or right); returns once the shell has drawn
        the menu under it."""
        x, y = self.wait_icon_shown()
        self.move_pointer_away()
        self.click_at(x, y, button)
        wait_until(self._menu_open, RESPONSE_TIMEOUT, "the shell to open the icon's menu")

        def drawn():
            menu = self._menu_open()
            return menu and self._drawn(menu["rect"])
        wait_until(drawn, RESPONSE_TIMEOUT, "the menu to be drawn")

    def _menu_open(self):
        menu = json.loads(self._probe("OpenMenu")[0])
        return menu if menu and menu["entries"] else None

    def menu_entries(self):
        """The texts of the open menu's entries, top to bottom, separators
        left out."""
        return [text for text in self.open_menu_entries() if text is not None]

    def open_menu_entries(self):
        """The texts of the open menu's entries (None for a separator), or
        None when no menu is open."""
        menu = self._menu_open()
        return [None if entry["separator"] else entry["text"] for entry in menu["entries"]] if menu else None

    def choose(self, entry_text):
        """Clicks the entry of the open menu that reads entry_text."""
        menu = self._menu_open()
        rects = [entry["rect"] for entry in menu["entries"] if entry["text"] == entry_text and not entry["separator"]]
        if len(rects) != 1:
            raise AssertionError(f"the menu has no single entry {entry_text!r}: {self.open_menu_entries()}")
        x, y, width, height = rects[0]
        self.click_at(x + width // 2, y + height // 2)
        wait_until(lambda: self._menu_open() is None, RESPONSE_TIMEOUT, "the menu to close")

    # ----- input --------------------------------------------------------------------

    def move_pointer_away(self):
        self._probe("MovePointer", "(dd)", float(SCREEN_WIDTH // 2), float(SCREEN_HEIGHT - 2))

    def click_at(self, x, y, button=1, repeat=1):
        """Clicks a point of the screen once, or twice as one double
        click, no sooner than a person clicks the same button again."""
        earliest = self._last_click.get(button, -DOUBLE_CLICK_INTERVAL) + DOUBLE_CLICK_INTERVAL + CLICK_MARGIN
        pause = earliest - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        self._click_now(x, y, button, repeat)

    def _click_now(self, x, y, button=1, repeat=1):
        self._probe("Click", "(dduuu)", float(x), float(y), button, repeat, DOUBLE_CLICK_DELAY_MS)
        self._last_click[button] = time.monotonic()

    def wait_at_rest(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the window stands where the shell keeps it: on
        Wayland the shell moves a window it has just shown and given the
        keyboard with the next frame the program draws (see the probe's
        FrameWatch)."""
        wait_until(lambda: self._current(window).atRest, timeout,
                   "the window to come to its place: a frame drawn since it took the keyboard")

    def work_area_corner(self):
        """The top left corner of the screen below the top bar."""
        x, y, _, height = self._probe("TopBar")[0]
        return x, y + height

    def _input_origin(self, window):
        """Where the window's client area starts, once the window is at rest."""
        self.wait_at_rest(window)
        return self.client_origin(window)

    def _assert_not_moved(self, window, origin):
        """Fails when the window moved while a click on it was on its way:
        the click may have landed on whatever lay there."""
        for shown in self.windows():
            if shown.id == window.id and self._origin_as_shown(shown) != origin:
                raise AssertionError(f"the window moved from {origin} to {self._origin_as_shown(shown)} "
                                     "as it was clicked")

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks a point of the window's client area."""
        left, top = self._input_origin(window)
        self.click_at(left + x, top + y, button, repeat)
        self._assert_not_moved(window, (left, top))

    def click_control(self, window, name, button=1):
        left, top, width, height = CONTROLS[name]
        self.click(window, left + width // 2, top + height // 2, button)

    def activate(self, window):
        """Waits until the window has the keyboard: the shell gives it to a
        window that has just come up a moment after it shows it, and keys
        sent before that are lost."""
        wait_until(lambda: self._current(window).focused, RESPONSE_TIMEOUT, "the window to take the keyboard")

    def restart_and_hide(self, window):
        """Clicks "Rozpocznij odliczanie od nowa" and then "Ukryj" in one
        go, well within the first second of the count (see Desktop's). The
        two buttons lie further apart than a double click's distance, so
        the two clicks stay single clicks however close in time."""
        self.activate(window)
        left, top = self._input_origin(window)
        for name in ("restartButton", "hideButton"):
            x, y, width, height = CONTROLS[name]
            self._click_now(left + x + width // 2, top + y + height // 2)

    def key(self, *keys):
        """Presses keys one after the other; "ctrl+a" holds Control."""
        for key in keys:
            names = key.split("+")
            for name in names:
                self._probe("Key", "(ub)", _keysym(name), True)
            for name in reversed(names):
                self._probe("Key", "(ub)", _keysym(name), False)
            time.sleep(KEY_DELAY_MS / 1000)

    def type_text(self, text):
        self.key(*text)
